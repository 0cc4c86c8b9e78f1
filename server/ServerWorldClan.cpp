// The clan: its board, its members' chat, the beans they give each other and the join requests the
// leader answers.
#include <algorithm>

#include "host/util/HostLog.h"
#include "server/ServerTexts.h"
#include "server/ServerWorld.h"

namespace {

// The wire values of the request's first byte, so renumbering them changes what a client's request
// means.
enum ClanAction : int8_t { kChat = 0, kGiveBean = 1, kAnswerJoin = 2 };

// A string of blanks alone finds no first character and gives an empty string, which clanChat
// refuses. For " hi " b is 1 and e is 2, so two characters are kept from index 1.
std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

// Addresses the message to every online character with a clan role of 0 or more. The sender is
// among them, so its own copy travels in others and not in self. Every id in online_ must have its
// entry in byId_, since at() throws otherwise.
ServerReply ServerWorld::toClan(const ServerOut& msg) const {
  ServerReply rep;
  for (int id : online_)
    if (byId_.at(id)->clanRole >= 0) rep.others.emplace_back(id, msg);
  return rep;
}

// Stamps the id and the time, so whatever the caller put there is overwritten, and puts the
// message at the front of the board. The returned reference points into clan_ and holds only until
// the board next changes.
ServerClanMessage& ServerWorld::postClan(ServerClanMessage m) {
  m.id = nextClanId_++;
  m.timeSec = clock_() / 1000;
  if (m.playerName.empty()) {
    const auto& members = content_.clan.members;
    if (members.empty()) {
      m.playerName = content_.clan.name.empty() ? std::string("?") : content_.clan.name;
    } else {
      // A message without an author gets a member picked by its id: with 3 members, id 7 takes
      // index 1.
      const ServerClan::Member& who = members[static_cast<size_t>(m.id) % members.size()];
      m.playerName = who.name;
      m.playerId = who.playerId;
      m.role = who.role;
    }
  }
  // Appended and rotated to the front: vector::insert here trips GCC 12's -Wnull-dereference at -O3 (a
  // false positive).
  clan_.push_back(std::move(m));
  // Turns [a, b, new] into [new, a, b], keeping the order of the rest.
  std::rotate(clan_.begin(), clan_.end() - 1, clan_.end());
  // A message dropped here can no longer be answered, because clanEntry will not find its id.
  if (clan_.size() > kClanKeep) clan_.pop_back();
  return clan_.front();
}

// Copies the board under the lock, so the caller can read the result after the lock is released.
std::vector<ServerClanMessage> ServerWorld::clanBoard() const {
  std::lock_guard lock(mutex_);
  return clan_;
}

ServerOut ServerWorld::clanInfoFor(const ServerCharacter& c) const {
  return ServerMessages::clanInfo(content_.clan.name, c.clanRole);
}

// Null when the id is not on the board. The pointer goes into clan_, so it must not be kept across
// a postClan.
ServerClanMessage* ServerWorld::clanEntry(int id) {
  auto it = std::find_if(clan_.begin(), clan_.end(), [&](const ServerClanMessage& m) { return m.id == id; });
  return it == clan_.end() ? nullptr : &*it;
}

ServerReply ServerWorld::clanRequest(ServerCharacter& c, HostReader& r) {
  const int action = r.readByte();
  switch (action) {
    case kChat:
      return clanChat(c, r);
    case kGiveBean:
      return clanGiveBean(c, r);
    case kAnswerJoin:
      return clanAnswerJoin(c, r);
    default:
      return refuse(c, "clan action " + std::to_string(action), ServerTexts::BAD_REQUEST);
  }
}

ServerReply ServerWorld::clanChat(ServerCharacter& c, HostReader& r) {
  const std::string text = trimmed(r.readUTF());
  if (c.clanRole < 0) return refuse(c, "clan chat", ServerTexts::NOT_IN_CLAN);
  // The limit counts bytes after trimming, not characters, so accented text reaches it sooner.
  if (text.empty() || text.size() > kClanChatBytes) return refuse(c, "clan chat", ServerTexts::BAD_REQUEST);
  ServerClanMessage m;
  m.type = 0;
  m.playerId = c.charId;
  m.playerName = c.name;
  m.role = c.clanRole;
  m.text = text;
  // The stored entry is sent, not m, because only postClan gives it the id by which clients refer
  // to it.
  return toClan(ServerMessages::clanMessage(postClan(std::move(m))));
}

// All the refusals come before the first change, so a refused gift leaves both the bag and the
// request as they were.
ServerReply ServerWorld::clanGiveBean(ServerCharacter& c, HostReader& r) {
  const int id = r.readInt();
  if (c.clanRole < 0) return refuse(c, "clan bean", ServerTexts::NOT_IN_CLAN);
  ServerClanMessage* m = clanEntry(id);
  // Type 1 is a request for beans; chat lines and join requests cannot receive any.
  if (!m || m->type != 1) return refuse(c, "clan bean for " + std::to_string(id), ServerTexts::CLAN_NO_MESSAGE);
  if (m->playerId == c.charId) return refuse(c, "clan bean to itself", ServerTexts::CLAN_OWN_REQUEST);
  if (m->received >= m->asked) return refuse(c, "clan bean", ServerTexts::CLAN_BEANS_FULL);
  auto slot = std::find_if(c.bag.begin(), c.bag.end(), [&](const std::optional<ServerItem>& s) {
    return s && content_.treeBeanItem >= 0 && s->templateId == content_.treeBeanItem && s->quantity > 0;
  });
  if (slot == c.bag.end()) return refuse(c, "clan bean", ServerTexts::CLAN_NO_BEAN);

  // The bean leaves the giver and reaches the asker (when the asker is a character of this world).
  if (--(*slot)->quantity == 0) slot->reset();
  ServerItem bean;
  bean.templateId = content_.treeBeanItem;
  m->received += 1;
  m->upToTop = true;
  dirty_ = true;
  // Built after received has gone up, so the boards show the new count.
  ServerReply rep = toClan(ServerMessages::clanMessage(*m));
  auto asker = byId_.find(m->playerId);
  if (asker != byId_.end()) {
    addToBag(*asker->second, bean);
    // An asker who is offline still gets the bean in the bag; only the message is left out.
    if (online_.count(asker->first)) rep.others.emplace_back(asker->first, ServerMessages::bag(*asker->second));
  }
  rep.self.push_back(ServerMessages::bag(c));
  rep.self.push_back(ServerMessages::info(ServerTexts::CLAN_BEAN_GIVEN));
  HostLog::info(c.name + " gave a bean for clan message " + std::to_string(id));
  return rep;
}

ServerReply ServerWorld::clanAnswerJoin(ServerCharacter& c, HostReader& r) {
  const int id = r.readInt();
  const bool accept = r.readBoolean();
  // Role 0 is the leader, and an accepted asker gets role 2 below.
  if (c.clanRole != 0) return refuse(c, "clan join answer", ServerTexts::CLAN_NOT_LEADER);
  ServerClanMessage* m = clanEntry(id);
  if (!m || m->type != 2) return refuse(c, "clan join answer " + std::to_string(id), ServerTexts::CLAN_NO_MESSAGE);

  ServerReply rep;
  auto asker = byId_.find(m->playerId);
  if (accept && asker != byId_.end()) {
    // Leaves before anything is changed, so the request stays open on the board.
    if (asker->second->clanRole >= 0) return refuse(c, "clan join answer", ServerTexts::CLAN_ALREADY);
    asker->second->clanRole = 2;
    dirty_ = true;
    if (online_.count(asker->first)) {
      rep.others.emplace_back(asker->first, clanInfoFor(*asker->second));
      rep.others.emplace_back(asker->first, ServerMessages::clanHistory(clan_));
    }
  }
  // The request becomes a line saying how it was answered: the same id replaces it on every board.
  m->type = 0;
  // With the type now 0, a second answer to the same id fails the type check above and is refused.
  m->text = m->playerName + (accept ? ServerTexts::CLAN_JOINED : ServerTexts::CLAN_REFUSED);
  m->color = accept ? 0 : 1;
  m->role = accept ? 2 : m->role;
  ServerReply board = toClan(ServerMessages::clanMessage(*m));
  // Appended after the history, which still shows the open request. A member who just joined is
  // already counted by toClan, so this later message replaces that request on the new board too.
  rep.others.insert(rep.others.end(), board.others.begin(), board.others.end());
  return rep;
}
