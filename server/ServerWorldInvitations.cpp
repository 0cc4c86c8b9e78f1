// Invitations between players: a player's own, checked and sent to its target (a server player
// answers as its content says); the server's own players send theirs when due; a character accepts
// one before its time runs out, and the server acts on it (a clan invitation joins the clan, a duel
// challenge starts the duel, a trade request opens the trade).
#include "host/net/HostWriter.h"
#include "host/util/HostLog.h"
#include "server/ServerTexts.h"
#include "server/ServerWorld.h"

namespace {

// Takes an invitation from request to result. Both inviteSend and stepInvites create one through
// invite, which stores a record in invitations_ and returns the message for its target;
// acceptInvitation later finds that record by its id, removes it and acts on its kind. A player's
// request to a server player stores no invitation: a trade opens at once, and a duel challenge
// waits in botAnswers_ until stepBotAnswers finds it due. stepInvites is the periodic part, so it
// has to be called regularly for expiry, answers and the server players' own invitations.
enum Kind { kClan = 0, kDuel = 1, kTrade = 2 };

}  // namespace

// Stores the invitation and builds its message, but sends nothing: the caller must put the result
// in a reply to toId. It checks nothing either, so the callers do that first.
ServerOut ServerWorld::invite(int kind, int fromId, const std::string& fromName, int toId) {
  const int id = nextInvitationId_++;
  // Seconds are widened to 64 bits before they become milliseconds, so 60 seconds adds 60000 to
  // the clock.
  invitations_[id] = {kind, fromId, toId, clock_() + int64_t{kInvitationSeconds} * 1000};
  std::string text = fromName + (kind == kClan   ? ServerTexts::INVITE_CLAN + content_.clan.name
                                 : kind == kDuel ? std::string(ServerTexts::INVITE_DUEL)
                                                 : std::string(ServerTexts::INVITE_TRADE));
  ServerOut o{HostCmd::INVITATION, {}};
  HostWriter w(o.payload);
  w.writeInt(id);
  w.writeByte(kind);
  w.writeInt(fromId);
  w.writeUTF(text);
  return o;
}

ServerReply ServerWorld::inviteSend(ServerCharacter& c, HostReader& r) {
  const int kind = r.readByte();
  const int target = r.readInt();
  const std::string what = "invitation of kind " + std::to_string(kind) + " to " + std::to_string(target);
  // Kinds outside 0 to 2 stop here, since the code below and the text chosen in invite would treat
  // an unknown kind as a trade.
  if (kind < kClan || kind > kTrade) return refuse(c, what, ServerTexts::BAD_REQUEST);
  if (target == c.charId) return refuse(c, what, ServerTexts::INVITE_SELF);
  const Fighter t = fighter(target);
  if (!t.online) return refuse(c, what, ServerTexts::PLAYER_GONE);
  if (t.map != c.map || t.zone != c.zone) return refuse(c, what, ServerTexts::PLAYER_ELSEWHERE);
  if (busy(c.charId)) return refuse(c, what, ServerTexts::SELF_BUSY);
  if (busy(target)) return refuse(c, what, ServerTexts::PLAYER_BUSY);
  if (t.hp <= 0) return refuse(c, what, ServerTexts::PLAYER_DOWN);
  const ServerBot* bot = botById(target);
  if (kind == kClan) {
    // Leaders and deputies bring people in; a member in a clan already cannot be asked.
    if (content_.clan.name.empty() || c.clanRole < 0 || c.clanRole > 1)
      return refuse(c, what, ServerTexts::CLAN_CANNOT_INVITE);
    // A server player carries its clan as a name, a character as a role where a negative value
    // means no clan, hence the two tests.
    if (bot ? !bot->clan.empty() : byId_.at(target)->clanRole >= 0) return refuse(c, what, ServerTexts::CLAN_ALREADY);
  }
  // An expired record can still be in the map until the next stepInvites, so its time is checked
  // here too.
  for (const auto& [id, inv] : invitations_)
    if (inv.from == c.charId && inv.to == target && inv.kind == kind && inv.expiresMs > clock_())
      return refuse(c, what, ServerTexts::INVITE_PENDING);
  // Challenges to server players never reach invitations_, so a repeated one has to be looked for
  // here.
  for (const BotAnswer& a : botAnswers_)
    if (a.fromId == c.charId && a.botId == target && a.kind == kind)
      return refuse(c, what, ServerTexts::INVITE_PENDING);
  ServerReply rep;
  if (bot) {
    // openTrade's reply is returned as it is, with no note that a request was sent.
    if (kind == kTrade && bot->trades) return openTrade(c, target);
    if (kind == kDuel && bot->duel) {
      botAnswers_.push_back({target, c.charId, kind, clock_() + int64_t{bot->duel->acceptSeconds} * 1000});
      rep.self.push_back(ServerMessages::info(ServerTexts::INVITE_SENT));
    } else {
      // A clan invitation to a server player also ends here, as do trades and duels its content
      // does not provide for.
      rep.self.push_back(ServerMessages::info(bot->name + ServerTexts::INVITE_DECLINED));
    }
    return rep;
  }
  rep.others.emplace_back(target, invite(kind, c.charId, c.name, target));
  rep.self.push_back(ServerMessages::info(ServerTexts::INVITE_SENT));
  HostLog::info(c.name + " sent an " + what);
  return rep;
}

void ServerWorld::stepBotAnswers(int64_t nowMs, ServerReply& rep) {
  for (auto it = botAnswers_.begin(); it != botAnswers_.end();) {
    if (nowMs < it->dueMs) {
      ++it;
      continue;
    }
    // Copied because the erase destroys the element. The answer is removed before the duel is
    // checked, so a refused one is not tried again on the next step.
    const BotAnswer a = *it;
    it = botAnswers_.erase(it);
    // The challenger may have gone, moved or started another duel in the meantime.
    if (const char* why = duelRefusal(a.fromId, a.botId)) {
      if (online_.count(a.fromId)) rep.others.emplace_back(a.fromId, ServerMessages::info(why));
      continue;
    }
    startDuel(a.fromId, a.botId, rep, 0);
  }
}

void ServerWorld::stepInvites(int64_t nowMs, ServerReply& rep) {
  for (auto it = invitations_.begin(); it != invitations_.end();)
    it = it->second.expiresMs <= nowMs ? invitations_.erase(it) : std::next(it);
  stepBotAnswers(nowMs, rep);
  for (const ServerBot& b : content_.bots) {
    for (size_t k = 0; k < b.invites.size(); ++k) {
      const ServerBot::Invite& inv = b.invites[k];
      // Due times count from botsStartMs_: with afterSeconds at 30, nothing is sent in the first
      // 30000 ms. Characters who arrive later are still asked on a later step.
      if (nowMs < botsStartMs_ + int64_t{inv.afterSeconds} * 1000) continue;
      for (int id : othersIn(b.map, b.zone, 0)) {
        const ServerCharacter& c = *byId_.at(id);
        // A clan invitation is only for a character in no clan.
        if (inv.kind == kClan && (c.clanRole >= 0 || content_.clan.name.empty())) continue;
        // The key is server player, position in its list and character, so each such invitation
        // goes to a character once, even if it expired unanswered. The clan test comes first, so a
        // skipped character is not marked as asked.
        if (!invitesSent_.insert({b.charId, k, id}).second) continue;
        rep.others.emplace_back(id, invite(inv.kind, b.charId, b.name, id));
      }
    }
  }
}

ServerReply ServerWorld::acceptInvitation(ServerCharacter& c, HostReader& r) {
  const int id = r.readInt();
  auto it = invitations_.find(id);
  // An unknown id, someone else's invitation and an expired one get the same answer.
  if (it == invitations_.end() || it->second.to != c.charId || it->second.expiresMs <= clock_())
    return refuse(c, "invitation " + std::to_string(id), ServerTexts::INVITATION_GONE);
  const Invitation inv = it->second;
  // Used up before the checks below, so an acceptance that is refused cannot be repeated with the
  // same id.
  invitations_.erase(it);
  ServerReply rep;
  if (inv.kind == kDuel) {
    if (const char* why = duelRefusal(c.charId, inv.from))
      return refuse(c, "duel with " + std::to_string(inv.from), why);
    startDuel(inv.from, c.charId, rep, c.charId);
    return rep;
  }
  if (inv.kind == kTrade) return openTrade(c, inv.from);
  if (inv.kind != kClan) return refuse(c, "invitation kind " + std::to_string(inv.kind), ServerTexts::NOT_SUPPORTED);
  if (c.clanRole >= 0) return refuse(c, "clan invitation", ServerTexts::CLAN_ALREADY);
  // Role 2 is a plain member: inviteSend lets only roles 0 and 1 invite.
  c.clanRole = 2;
  dirty_ = true;
  rep.self.push_back(clanInfoFor(c));
  ServerClanMessage m;
  m.playerId = c.charId, m.playerName = c.name, m.role = c.clanRole;
  m.text = c.name + ServerTexts::CLAN_JOINED;
  ServerReply board = toClan(ServerMessages::clanMessage(postClan(std::move(m))));
  // The new member gets the clan's history, so its own copy of the joining message is left out of
  // the loop below.
  rep.self.push_back(ServerMessages::clanHistory(clan_));
  for (auto& [to, msg] : board.others)
    if (to != c.charId) rep.others.emplace_back(to, std::move(msg));
  HostLog::info(c.name + " joined the clan by an invitation of " + std::to_string(inv.from));
  return rep;
}
