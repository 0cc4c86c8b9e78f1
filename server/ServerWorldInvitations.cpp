// Invitations between players: the server's own players send theirs when due; a character accepts
// one before its time runs out, and the server acts on it (a clan invitation joins the clan).
#include "host/net/HostWriter.h"
#include "host/util/HostLog.h"
#include "server/ServerTexts.h"
#include "server/ServerWorld.h"

namespace {

enum Kind { kClan = 0, kDuel = 1, kTrade = 2 };

}  // namespace

ServerOut ServerWorld::invite(int kind, int fromId, const std::string& fromName, int toId) {
  const int id = nextInvitationId_++;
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

void ServerWorld::stepInvites(int64_t nowMs, ServerReply& rep) {
  for (auto it = invitations_.begin(); it != invitations_.end();)
    it = it->second.expiresMs <= nowMs ? invitations_.erase(it) : std::next(it);
  for (const ServerBot& b : content_.bots) {
    for (size_t k = 0; k < b.invites.size(); ++k) {
      const ServerBot::Invite& inv = b.invites[k];
      if (nowMs < botsStartMs_ + int64_t{inv.afterSeconds} * 1000) continue;
      for (int id : othersIn(b.map, b.zone, 0)) {
        const ServerCharacter& c = *byId_.at(id);
        // A clan invitation is only for a character in no clan.
        if (inv.kind == kClan && (c.clanRole >= 0 || content_.clan.name.empty())) continue;
        if (!invitesSent_.insert({b.charId, k, id}).second) continue;
        rep.others.emplace_back(id, invite(inv.kind, b.charId, b.name, id));
      }
    }
  }
}

ServerReply ServerWorld::acceptInvitation(ServerCharacter& c, HostReader& r) {
  const int id = r.readInt();
  auto it = invitations_.find(id);
  if (it == invitations_.end() || it->second.to != c.charId || it->second.expiresMs <= clock_())
    return refuse(c, "invitation " + std::to_string(id), ServerTexts::INVITATION_GONE);
  const Invitation inv = it->second;
  invitations_.erase(it);
  ServerReply rep;
  if (inv.kind != kClan) return refuse(c, "invitation kind " + std::to_string(inv.kind), ServerTexts::NOT_SUPPORTED);
  if (c.clanRole >= 0) return refuse(c, "clan invitation", ServerTexts::CLAN_ALREADY);
  c.clanRole = 2;
  dirty_ = true;
  rep.self.push_back(clanInfoFor(c));
  ServerClanMessage m;
  m.playerId = c.charId, m.playerName = c.name, m.role = c.clanRole;
  m.text = c.name + ServerTexts::CLAN_JOINED;
  ServerReply board = toClan(ServerMessages::clanMessage(postClan(std::move(m))));
  rep.self.push_back(ServerMessages::clanHistory(clan_));
  for (auto& [to, msg] : board.others)
    if (to != c.charId) rep.others.emplace_back(to, std::move(msg));
  HostLog::info(c.name + " joined the clan by an invitation of " + std::to_string(inv.from));
  return rep;
}
