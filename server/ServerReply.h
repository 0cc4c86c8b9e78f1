// ServerReply: what the dev server sends for one request or one step of its world.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/ServerContent.h"
#include "server/ServerMessages.h"

struct ServerReply {
  std::vector<ServerOut> self;
  std::vector<std::pair<int, ServerOut>> others;  // (charId, message) for other online characters
  int64_t retryAfterMs = 0;  // > 0: run the same request again after this wait (a trip not yet due)
};

// A refused request: logged with what was asked, answered with the info text.
ServerReply serverRefusal(const ServerCharacter& c, const std::string& what, const char* text);
