// The browser's key-value store: the whole store is one value in the
// browser's localStorage, written with one setItem per commit. A single
// setItem replaces the old text or fails as a whole, so a closed tab or a
// crash never leaves half a save.
//
// When the browser refuses (quota full, storage blocked by the user's
// settings) the game goes on in memory: the changes stay pending and every
// flush tries again, and the page shows the player a message until a write
// succeeds. A stored value that does not decode is set aside under
// "<key>.corrupt-<time>" and the game starts fresh, as on the desktop.
#pragma once

#include <memory>
#include <string>

#include "px/store.h"

namespace px {
class Log;
}

namespace px::web {

class BrowserStore : public KeyValueStore {
public:
    static std::unique_ptr<BrowserStore> open(const std::string& key, Log& log);
    const std::string& key() const { return key_; }
    // False while the browser refuses to store (the page says so).
    bool writable() const { return writable_; }

protected:
    bool commit(const std::map<std::string, Change>& changes) override;

private:
    BrowserStore(std::string key, Log& log) : key_(std::move(key)), log_(&log) {}
    void load();
    void setWritable(bool ok, const std::string& why);

    std::string key_;
    Log* log_;
    bool writable_ = true;
};

}  // namespace px::web
