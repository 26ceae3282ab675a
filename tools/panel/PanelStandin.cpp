/*
 * Answers the web panel's device calls from memory: the public methods set up devices in one map,
 * and the HTTP handlers answer from that map and record in it what devices send. Each POST reaches
 * handle, which finds the device and answers the playlist, message and list-status calls itself,
 * while support runs the one support session a device can have. mutex_ guards the map and the fail
 * status on both sides; find and support expect their caller to hold it.
 */
#include "tools/panel/PanelStandin.h"

namespace ondrel::tools {
namespace {

using nlohmann::json;

test::TestResponse jsonAnswer(const json& body, int status = 200) {
    test::TestResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body.dump();
    return response;
}

// A missing key and a value of another type both give "", where a plain get would throw on a
// number.
std::string textOf(const json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A new call needs an entry here and a branch in handle or support. Without a branch it would
// reach the last lines of support, which end the session.
const char* const kCalls[] = {"playlists",      "messages",         "list-status", "support/poll",
                              "support/answer", "support/snapshot", "support/ack", "support/end"};

} // namespace

PanelStandin::PanelStandin() {
    for (const char* call : kCalls) {
        // Captured by value, since the handler is used long after the loop.
        const std::string name = call;
        server_.route("POST", "/api/app/" + name,
                      [this, name](const test::RecordedRequest& request) { return handle(name, request); });
    }
}

std::string PanelStandin::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(server_.port());
}

void PanelStandin::assign(const std::string& mac, const std::string& key, json playlists) {
    setAnswer(mac, key, {{"playlists", std::move(playlists)}});
}

// Creates the device if it is new. The key replaces the earlier one for all calls, while messages
// and the support session stay.
void PanelStandin::setAnswer(const std::string& mac, const std::string& key, json answer) {
    std::lock_guard lock(mutex_);
    Device& device = devices_[mac];
    device.key = key;
    device.answer = std::move(answer);
}

void PanelStandin::setMessages(const std::string& mac, const std::string& key, json messages) {
    std::lock_guard lock(mutex_);
    Device& device = devices_[mac];
    device.key = key;
    device.messages = std::move(messages);
}

void PanelStandin::failWith(int status) {
    std::lock_guard lock(mutex_);
    failStatus_ = status;
}

// An entry without "mac" becomes the "*" device. assign and setMessages each take the lock
// themselves, so it must not be held here.
void PanelStandin::load(const json& config) {
    for (const json& entry : config.value("devices", json::array())) {
        const std::string mac = entry.value("mac", "*");
        const std::string key = entry.value("key", "*");
        assign(mac, key, entry.value("playlists", json::array()));
        setMessages(mac, key, entry.value("messages", json::array()));
    }
}

void PanelStandin::requestSupport(const std::string& mac, const std::string& id, const std::string& origin,
                                  const std::string& by) {
    std::lock_guard lock(mutex_);
    // Replaces the whole session, so earlier ops, acks and snapshot are gone; queue ops after this
    // call. accepted starts unset, which makes the next poll offer the request.
    devices_[mac].support = Support{.id = id, .origin = origin, .by = by};
}

void PanelStandin::queueOp(const std::string& mac, int64_t seq, const std::string& type, json payload) {
    std::lock_guard lock(mutex_);
    devices_[mac].support.ops.push_back({{"seq", seq}, {"type", type}, {"payload", std::move(payload)}});
}

// The text waits until the next poll delivers it.
void PanelStandin::endSupport(const std::string& mac, const std::string& text) {
    std::lock_guard lock(mutex_);
    devices_[mac].support.ended = text;
}

// Empty for an unknown device as well as for a request not yet answered; false after a refusal or
// after the device ended the session.
std::optional<bool> PanelStandin::answered(const std::string& mac) const {
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(mac);
    return it == devices_.end() ? std::nullopt : it->second.support.accepted;
}

// Returns a copy, usable without the lock. The poll that reports the end clears acks and snapshot,
// so read them before it.
std::vector<PanelStandin::Ack> PanelStandin::acks(const std::string& mac) const {
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(mac);
    return it == devices_.end() ? std::vector<Ack>{} : it->second.support.acks;
}

std::optional<json> PanelStandin::lastSnapshot(const std::string& mac) const {
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(mac);
    return it == devices_.end() ? std::nullopt : it->second.support.snapshot;
}

std::vector<json> PanelStandin::listStatus(const std::string& mac) const {
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(mac);
    return it == devices_.end() ? std::vector<json>{} : it->second.listStatus;
}

// An exact match of ID and key goes first. With a wrong key the request falls to the "*" entry,
// whose own key is not compared, or to nullptr if there is none.
PanelStandin::Device* PanelStandin::find(const json& body) {
    const std::string mac = textOf(body, "mac");
    const std::string key = textOf(body, "key");
    if (const auto it = devices_.find(mac); it != devices_.end() && it->second.key == key) return &it->second;
    if (const auto any = devices_.find("*"); any != devices_.end()) return &any->second;
    return nullptr;
}

test::TestResponse PanelStandin::handle(const std::string& call, const test::RecordedRequest& request) {
    // With exceptions off, broken JSON comes back as a discarded value and gets the 400 below.
    const json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("mac") || !body.contains("key"))
        return test::TestResponse::text("bad request", 400);

    std::lock_guard lock(mutex_);
    Device* device = find(body);
    if (call == "playlists") {
        if (failStatus_ != 0) return test::TestResponse::text("unavailable", failStatus_);
        // An unknown device gets an empty list here and for messages; the other calls answer it
        // with 404.
        return jsonAnswer(device ? device->answer : json{{"playlists", json::array()}});
    }
    if (call == "messages") return jsonAnswer({{"messages", device ? device->messages : json::array()}});
    if (!device) return jsonAnswer({{"error", "unknown device"}}, 404);
    if (call == "list-status") {
        device->listStatus.push_back(body.value("lists", json::array()));
        return jsonAnswer({{"ok", true}});
    }
    return support(call, *device, body);
}

test::TestResponse PanelStandin::support(const std::string& call, Device& device, const json& body) {
    Support& session = device.support;
    const std::string id = textOf(body, "id");
    // The empty check keeps a request without "id" from matching a device that has no session.
    const bool known = !session.id.empty() && id == session.id;

    if (call == "support/poll") {
        // Tested first, so an end is told even after a refusal. The text is copied before the
        // reset wipes it, and the next poll gets an empty object.
        if (session.ended) {
            json answer = {{"ended", *session.ended}};
            session = Support{};
            return jsonAnswer(answer);
        }
        if (session.id.empty() || session.accepted == false) return jsonAnswer(json::object());
        if (!session.accepted)
            return jsonAnswer(
                {{"request", {{"id", session.id}, {"origin", session.origin}, {"by", session.by}}}});
        const int64_t since = body.value("since", int64_t{0});
        json ops = json::array();
        // Ops stay queued until acknowledged, so a poll can be repeated: of 1, 2 and 3, since 1
        // gives 2 and 3.
        for (const json& op : session.ops)
            if (op.at("seq").get<int64_t>() > since) ops.push_back(op);
        return jsonAnswer({{"active", {{"id", session.id}}}, {"ops", ops}});
    }
    if (!known) return jsonAnswer({{"error", "unknown session"}}, 404);
    if (call == "support/answer") {
        const auto accept = body.find("accept");
        // Only a JSON true accepts; a missing value or the text "true" refuses.
        session.accepted = accept != body.end() && accept->is_boolean() && accept->get<bool>();
        return jsonAnswer({{"ok", true}});
    }
    if (session.accepted != true) return jsonAnswer({{"error", "session not accepted"}}, 409);
    if (call == "support/snapshot") {
        session.snapshot = body.value("snapshot", json::object());
        return jsonAnswer({{"ok", true}});
    }
    if (call == "support/ack") {
        Ack ack{id, body.value("seq", int64_t{0}), body.value("ok", false), std::nullopt};
        if (body.contains("result") && body["result"].is_string())
            ack.result = body["result"].get<std::string>();
        session.acks.push_back(ack);
        // An ack covers all ops up to its number: ack 2 leaves only 3 of 1, 2 and 3.
        std::erase_if(session.ops, [&](const json& op) { return op.at("seq").get<int64_t>() <= ack.seq; });
        return jsonAnswer({{"ok", true}});
    }
    // support/end
    session.ended = "ended by device";
    // Snapshots and acks now get 409 until a poll reports the end and clears the session.
    session.accepted = false;
    return jsonAnswer({{"ok", true}});
}

} // namespace ondrel::tools
