// One client connection of the dev server.
#include "server/ServerSession.h"

#include "host/util/HostLog.h"
#include "server/GameServer.h"
#include "server/ServerPassword.h"
#include "server/ServerTexts.h"

namespace {

// A client's text as it may appear in the log: cut, and without line breaks or other control bytes
// that could forge log lines.
std::string printable(const std::string& text, size_t maxBytes) {
  // Cuts first, so that a long text costs no more than maxBytes to clean.
  std::string out = text.substr(0, maxBytes);
  for (char& ch : out)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  return out;
}

}  // namespace

ServerSession::ServerSession(GameServer& server, asio::ip::tcp::socket socket)
    : server_(server), socket_(std::move(socket)), retry_(socket_.get_executor()) {
  // The client may already be gone, in which case the endpoint cannot be read. The session is
  // still built, but loopback_ stays false, so dev control is refused to a peer whose address is
  // unknown.
  asio::error_code ec;
  auto ep = socket_.remote_endpoint(ec);
  peer_ = ec ? std::string("unknown peer") : ep.address().to_string() + ":" + std::to_string(ep.port());
  address_ = ec ? std::string("unknown peer") : ep.address().to_string();
  loopback_ = !ec && ep.address().is_loopback();
  // Turns off Nagle's algorithm, so small messages leave at once instead of waiting to be joined
  // with later ones.
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

void ServerSession::start() {
  // Kept apart from the constructor because shared_from_this works only once a shared_ptr owns the
  // session.
  asio::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->readNext(); });
}

void ServerSession::readNext() {
  if (closing_ || closed_) return;
  // Each handler holds self, which keeps the session alive while the operation is pending. The
  // next read starts only after this batch is handled, so readBuf_ and received_ serve one read at
  // a time.
  socket_.async_read_some(asio::buffer(readBuf_), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
    if (self->closed_) return;
    if (ec) return self->shutdown(ec == asio::error::eof ? "client closed the connection" : ec.message());
    self->received_.clear();
    // The messages completed before a framing error are still handled; the session is closed after
    // them.
    bool ok = self->frames_.feed(std::span<const uint8_t>(self->readBuf_.data(), n), self->received_);
    for (auto& msg : self->received_) {
      // Handling a message can end the session, for example when its answer overfills the send
      // queue; the rest of the batch is then dropped.
      if (self->closing_ || self->closed_) break;
      self->onMessage(*msg);
    }
    self->received_.clear();
    if (!ok) {
      HostLog::error("client " + self->peer_ + ": " + self->frames_.error() + "; closing");
      return self->shutdown("framing error");
    }
    self->readNext();
  });
}

void ServerSession::onMessage(HostMessage& msg) {
  const int8_t cmd = msg.command();
  // A charId_ of 0 means not logged in, and LOGIN is the only command accepted in that state.
  if (charId_ == 0) {
    if (cmd == HostCmd::LOGIN) return login(msg);
    HostLog::warn("client " + peer_ + ": request " + std::to_string(cmd) + " before login refused");
    return queue(ServerMessages::info(ServerTexts::NOT_LOGGED_IN));
  }
  try {
    if (cmd == HostCmd::DEV_CONTROL) return devControl(msg);
    // The read errors of the handler and of devControl are caught here: a malformed request gets
    // an answer and the connection goes on.
    apply(server_.world().handle(charId_, cmd, msg.reader(), ticket_), cmd);
  } catch (const HostReadError& e) {
    HostLog::warn("client " + peer_ + ": malformed request " + std::to_string(cmd) + " refused: " + e.what());
    queue(ServerMessages::info(ServerTexts::BAD_REQUEST));
  }
}

void ServerSession::login(HostMessage& msg) {
  std::string account, password;
  try {
    account = msg.reader().readUTF();
    password = msg.reader().readUTF();
  } catch (const HostReadError& e) {
    HostLog::warn("client " + peer_ + ": malformed login: " + e.what());
    return queue(ServerMessages::loginFailed(ServerTexts::BAD_REQUEST));
  }
  const auto& o = server_.options();
  // The cut name is the key for the limits and the log, so an over-long account name cannot fill
  // either of them.
  const std::string key = account.substr(0, o.maxAccountBytes);
  ServerLoginLimits& limits = server_.loginLimits();
  // Guessing is cut short here, before any hashing: one account from this address after its failures,
  // or an address that guessed across many accounts.
  int64_t waitMs = 0;
  switch (limits.check(address_, key, server_.world().nowMs(), &waitMs)) {
    case ServerLoginLimits::Verdict::Allowed:
      break;
    case ServerLoginLimits::Verdict::Delayed:
      HostLog::warn("client " + peer_ + ": login to account \"" + printable(key, o.maxAccountBytes) +
                    "\" refused for " + std::to_string(waitMs) + " ms more after its failures");
      ServerPassword::wipe(password);
      return close("failed logins of the account", ServerTexts::LOGIN_TOO_MANY);
    case ServerLoginLimits::Verdict::AddressLocked:
      HostLog::warn("client " + peer_ + ": login refused: too many failed logins from " + address_);
      ServerPassword::wipe(password);
      return close("logins of the address locked out", ServerTexts::LOGIN_TOO_MANY);
  }
  bool ok = false;
  // Over-long input is never hashed; ok stays false and the attempt takes the failure path below
  // like a wrong password.
  if (account.size() <= o.maxAccountBytes && password.size() <= o.maxPasswordBytes) {
    auto hash = server_.world().passwordHashOf(account);
    // An unknown account is checked against a hash of the accounts' own strength (the setting
    // password's), so both fail alike and take as long; a throw-away one, made once, without it.
    std::string decoy = hash ? std::string() : server_.world().decoyHash();
    if (!hash && decoy.empty()) {
      // A static local is initialised once, even with several threads, so the cost of making this
      // hash is paid a single time.
      static const std::string kDummy = ServerPassword::hash("-", ServerPassword::Strength::Interactive);
      decoy = kDummy;
    }
    // verify stands first so that it also runs for an unknown account; the terms after it then
    // refuse the login even if the password matched the decoy.
    ok = ServerPassword::verify(hash ? *hash : decoy, password) && hash && !hash->empty();
  }
  ServerPassword::wipe(password);
  std::optional<ServerWorld::Entry> entry;
  std::shared_ptr<ServerSession> old;
  // Entry can still be refused after a correct password; entry then stays empty and is handled as
  // a failed login.
  if (ok) entry = server_.enterAndBind(account, shared_from_this(), old);
  if (!entry) {
    // Counts the failures of this connection, while limits counts by address and account and so
    // outlasts a reconnect. Either one can close the session.
    ++loginFailures_;
    HostLog::warn("client " + peer_ + ": login to account \"" + printable(key, o.maxAccountBytes) + "\" refused");
    const bool locked = limits.failed(address_, key, server_.world().nowMs());
    if (locked) HostLog::warn("client " + peer_ + ": logins from " + address_ + " locked out");
    if (locked || loginFailures_ >= o.maxLoginFailures)
      return close("too many failed logins", ServerTexts::LOGIN_TOO_MANY);
    return queue(ServerMessages::loginFailed(ServerTexts::LOGIN_WRONG));
  }
  limits.succeeded(address_, key, server_.world().nowMs());
  // Set before charId_, because a non-zero charId_ is what marks the session as logged in and lets
  // requests use the ticket.
  ticket_ = entry->ticket;
  charId_ = entry->charId;
  if (old) old->close("the account logged in elsewhere", ServerTexts::LOGIN_ELSEWHERE);
  HostLog::info("client " + peer_ + ": logged in as character " + std::to_string(entry->charId));
  apply(std::move(entry->reply), HostCmd::LOGIN);
}

void ServerSession::devControl(HostMessage& msg) {
  // Read before the permission check; a malformed text throws to onMessage, which answers it.
  std::string words = msg.reader().readUTF();
  // Control lets a client make the server do anything to its character: only a server started for
  // it, and only for a program on the same machine.
  if (!server_.options().devControl || !loopback_) {
    HostLog::warn("client " + peer_ + ": dev control refused (" +
                  (server_.options().devControl ? "not a loopback peer" : "not enabled") + ")");
    return queue(ServerMessages::devControlReply(false, ServerTexts::CONTROL_REFUSED));
  }
  ServerWorld::ControlResult r = server_.world().control(charId_, words, ticket_);
  HostLog::info("client " + peer_ + ": dev control \"" + printable(words, 200) + "\": " + printable(r.reply, 200));
  // The effects are queued before the reply, so a client that sees the reply has already been sent
  // the changes made to its character.
  if (r.ok) apply(std::move(r.out), HostCmd::DEV_CONTROL);
  queue(ServerMessages::devControlReply(r.ok, r.reply));
}

void ServerSession::apply(ServerReply&& reply, int8_t cmd) {
  for (const auto& m : reply.self) queue(m);
  for (const auto& [other, m] : reply.others) server_.deliver(other, m);
  if (reply.retryAfterMs > 0) {
    // Setting a new expiry cancels a wait still pending, so a session has at most one retry and
    // the newest one wins.
    retry_.expires_after(std::chrono::milliseconds(reply.retryAfterMs));
    retry_.async_wait([self = shared_from_this(), cmd](const asio::error_code& ec) {
      // ec is set when the wait was cancelled, by a newer retry or by shutdown. The character may
      // also have been released in the meantime.
      if (ec || self->closed_ || self->charId_ == 0) return;
      HostMessage again(cmd);
      // Only the command is repeated, with an empty body. If the reply again asks for a wait,
      // apply arms the timer once more.
      self->apply(self->server_.world().handle(self->charId_, cmd, again.reader(), self->ticket_), cmd);
    });
  }
}

void ServerSession::send(ServerOut msg) {
  // Posting moves the work to the socket's executor, where the handlers use the queue, so the
  // caller need not be on it; queue itself expects to be.
  asio::post(socket_.get_executor(), [self = shared_from_this(), m = std::move(msg)] { self->queue(m); });
}

void ServerSession::send(std::vector<ServerOut> msgs) {
  // One handler queues the whole list, so its messages stay together and in order.
  asio::post(socket_.get_executor(), [self = shared_from_this(), all = std::move(msgs)] {
    for (const ServerOut& m : all) self->queue(m);
  });
}

void ServerSession::queue(const ServerOut& msg) {
  if (closed_) return;
  std::vector<uint8_t> frame;
  // A message that does not fit a frame is dropped alone; the session continues.
  if (!HostFrame::encode(msg.cmd, msg.payload, frame)) {
    HostLog::error("client " + peer_ + ": message " + std::to_string(msg.cmd) + " too long to send, dropped");
    return;
  }
  // outBytes_ includes the frame being written, so a client that stops reading reaches the limit
  // and cannot make the queue grow without end.
  if (outBytes_ + frame.size() > server_.options().maxQueuedBytes) {
    HostLog::error("client " + peer_ + ": does not read its messages; closing");
    return shutdown("send queue full");
  }
  outBytes_ += frame.size();
  out_.push_back(std::move(frame));
  // Only one write runs at a time. While one is pending, its handler picks up the new frame.
  if (!writing_) writeNext();
}

void ServerSession::writeNext() {
  if (closed_) return;
  if (out_.empty()) {
    writing_ = false;
    // A close with a farewell ends here, once all queued frames have been written.
    if (closing_) shutdown("closed by the server");
    return;
  }
  writing_ = true;
  // asio::buffer does not copy the bytes, so the frame stays at the front of out_ and is removed
  // in the handler.
  asio::async_write(socket_, asio::buffer(out_.front()),
                    [self = shared_from_this()](const asio::error_code& ec, size_t) {
                      if (self->closed_) return;
                      if (ec) return self->shutdown("cannot send: " + ec.message());
                      self->outBytes_ -= self->out_.front().size();
                      self->out_.pop_front();
                      self->writeNext();
                    });
}

void ServerSession::close(const std::string& reason, const std::string& farewell) {
  asio::post(socket_.get_executor(), [self = shared_from_this(), reason, farewell] {
    if (self->closed_) return;
    // Without a farewell the end is at once, even while an earlier farewell is still being written.
    if (farewell.empty()) return self->shutdown(reason);
    // Only the first farewell is sent; a later one is ignored while the session drains.
    if (self->closing_) return;
    HostLog::info("client " + self->peer_ + ": closing: " + reason);
    // The kind of message depends on the state: a client not yet logged in gets the farewell as a
    // failed login.
    self->queue(self->charId_ ? ServerMessages::info(farewell) : ServerMessages::loginFailed(farewell));
    self->closing_ = true;
    // Nothing is being written if the farewell was dropped as too long, so no write handler would
    // ever finish the close.
    if (!self->writing_) self->shutdown(reason);
  });
}

void ServerSession::shutdown(const std::string& reason) {
  if (closed_) return;
  // Set first, so handlers that still arrive after the socket is closed return at once and a
  // second call does nothing.
  closed_ = true;
  HostLog::info("client " + peer_ + ": session ended: " + reason);
  asio::error_code ignored;
  retry_.cancel();
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  out_.clear();
  outBytes_ = 0;
  // exchange takes the id and clears it in one step, so the character is released at most once,
  // and not at all if nobody logged in.
  if (int id = charId_.exchange(0)) server_.releaseCharacter(id, this);
  server_.sessionEnded(this);
}
