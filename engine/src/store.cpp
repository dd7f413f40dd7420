// The backend-independent half of the key-value store: the in-memory view,
// the pending changes and the batch that makes many flushes one commit.
#include "px/store.h"

#include <climits>
#include <string>

namespace px {

namespace {

template <class T>
const T* valueAs(const std::map<std::string, StoreValue>& values, const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// Types are strict: a key written as one type reads as the fallback through
// another type's getter, so a stray write can never be misread as a number.
const char* storeTypeName(const StoreValue& value) {
    switch (value.index()) {
        case 0:
            return "bool";
        case 1:
            return "int";
        case 2:
            return "double";
        default:
            return "string";
    }
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) const {
    const bool* v = valueAs<bool>(values_, key);
    return v ? *v : fallback;
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    const std::int64_t* v = valueAs<std::int64_t>(values_, key);
    if (!v) return fallback;
    // A wider value (setInt64, or an edited file) reads as the nearest int,
    // which is a better reading than a wrapped one.
    if (*v > INT_MAX) return INT_MAX;
    if (*v < INT_MIN) return INT_MIN;
    return static_cast<int>(*v);
}

std::int64_t KeyValueStore::getInt64(const std::string& key, std::int64_t fallback) const {
    const std::int64_t* v = valueAs<std::int64_t>(values_, key);
    return v ? *v : fallback;
}

double KeyValueStore::getDouble(const std::string& key, double fallback) const {
    const double* v = valueAs<double>(values_, key);
    return v ? *v : fallback;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    const std::string* v = valueAs<std::string>(values_, key);
    return v ? *v : fallback;
}

void KeyValueStore::put(const std::string& key, StoreValue v) {
    Change& change = pending_[key];
    change.erased = false;
    change.value = v;
    values_[key] = std::move(v);
}

void KeyValueStore::erase(const std::string& key) {
    // values_ mirrors the committed state plus the pending changes, so a key
    // that is not there has nothing on disk that still needs deleting.
    if (values_.erase(key) == 0) return;
    Change& change = pending_[key];
    change.erased = true;
    change.value = StoreValue{};
}

bool KeyValueStore::flush() {
    if (batchDepth_ > 0 || pending_.empty()) return true;
    if (!commit(pending_)) return false;
    pending_.clear();
    return true;
}

void KeyValueStore::beginBatch() {
    if (batchDepth_++ > 0) return;
    // A snapshot of the whole view: stores hold a few hundred small values and
    // batches are rare (the full save), so copying beats tracking per key.
    batchStart_ = values_;
    pendingAtBatchStart_ = pending_;
}

bool KeyValueStore::commitBatch() {
    if (batchDepth_ > 0 && --batchDepth_ > 0) return true;
    batchStart_.clear();
    pendingAtBatchStart_.clear();
    // On failure everything stays pending, so the next flush retries the
    // batch as one transaction together with whatever came after it.
    return flush();
}

// Abandons the whole batch, inner levels included: the snapshot is taken when
// the outermost batch opens, so that is the only state there is to go back to.
void KeyValueStore::rollbackBatch() {
    if (batchDepth_ == 0) return;
    batchDepth_ = 0;
    values_ = std::move(batchStart_);
    pending_ = std::move(pendingAtBatchStart_);
    batchStart_.clear();
    pendingAtBatchStart_.clear();
}

// A backend that cannot copy itself keeps nothing and says so.
std::string KeyValueStore::keepCopy(const std::string&) {
    return "";
}

std::string MemoryStore::keepCopy(const std::string& label) {
    copies_.push_back(values_);
    return "memory copy " + std::to_string(copies_.size()) + " (" + label + ")";
}

bool MemoryStore::commit(const std::map<std::string, Change>&) {
    ++commits_;
    return true;
}

}  // namespace px
