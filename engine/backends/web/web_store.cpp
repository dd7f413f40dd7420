// The browser store (see web_store.h). The JavaScript side is a few calls on
// localStorage, each wrapped so an exception (SecurityError when storage is
// blocked, QuotaExceededError when it is full) becomes a result code.
#include "web/web_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <ctime>

#include "px/platform.h"
#include "web/store_codec.h"

namespace {

// 0 = no value stored, 1 = value returned in *out (malloc'ed UTF-8),
// -1 = storage unavailable.
EM_JS(int, px_web_storage_read, (const char* key, char** out), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        if (text == null) return 0;
        const bytes = lengthBytesUTF8(text) + 1;
        const ptr = _malloc(bytes);
        stringToUTF8(text, ptr, bytes);
        HEAPU32[out >> 2] = ptr;
        return 1;
    } catch (e) {
        console.warn('[Purrlux] storage unavailable: ' + e);
        return -1;
    }
});

// 1 = stored; 0 = refused (the reason goes to the console).
EM_JS(int, px_web_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        console.warn('[Purrlux] storage refused the save: ' + e);
        return 0;
    }
});

// Shows or hides the page's "cannot save" message.
EM_JS(void, px_web_storage_problem, (int on), {
    if (Module.purrlux && Module.purrlux.storageProblem) Module.purrlux.storageProblem(!!on);
});

}  // namespace

namespace px::web {

std::unique_ptr<BrowserStore> BrowserStore::open(const std::string& key, Log& log) {
    std::unique_ptr<BrowserStore> store(new BrowserStore(key, log));
    store->load();
    return store;
}

void BrowserStore::load() {
    char* raw = nullptr;
    const int found = px_web_storage_read(key_.c_str(), &raw);
    if (found < 0) {
        setWritable(false, "the browser blocks storage; playing without saving");
        return;
    }
    if (found == 0) return;
    const std::string text(raw);
    std::free(raw);
    if (std::optional<std::map<std::string, StoreValue>> values = decodeStore(text)) {
        values_ = std::move(*values);
        return;
    }
    // Kept for a bug report rather than overwritten by the fresh game.
    const std::string aside = key_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    const bool kept = px_web_storage_write(aside.c_str(), text.c_str()) == 1;
    log_->warn("store",
               "the saved game does not read; starting fresh" +
                   (kept ? " (old value kept as " + aside + ")" : std::string(" (old value lost: no room)")));
}

bool BrowserStore::commit(const std::map<std::string, Change>&) {
    // values_ already holds every pending change: writing it whole is the
    // one atomic operation.
    const bool ok = px_web_storage_write(key_.c_str(), encodeStore(values_).c_str()) == 1;
    setWritable(ok, ok ? "saving works again" : "the browser refused the save; the game goes on in memory");
    return ok;
}

void BrowserStore::setWritable(bool ok, const std::string& why) {
    if (ok == writable_) return;
    writable_ = ok;
    if (ok) {
        log_->info("store", why);
    } else {
        log_->warn("store", why);
    }
    px_web_storage_problem(ok ? 0 : 1);
}

}  // namespace px::web
