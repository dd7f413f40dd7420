/*
 * Judges stored values against their layout entry and sorts keys and checker messages by whether
 * they concern the outputs, keeping no state between calls.
 */
#include "tests/campaign/common/save_legality.h"

#include <cstdint>
#include <string>
#include <variant>

namespace purrlux::campaign {

// The stored type must match exactly, with no conversion: an integer 5 under a Real key is not
// legal, although 5.0 may be.
bool legalForTheGame(const SaveEntry& entry, const std::optional<px::StoreValue>& value) {
    if (!value) return false;
    switch (entry.encoding) {
        case SaveEncoding::Flag:
            return std::holds_alternative<bool>(*value);
        case SaveEncoding::Real:
            return std::holds_alternative<double>(*value) && inSaveRange(entry, std::get<double>(*value));
        case SaveEncoding::ShortText:
            return std::holds_alternative<std::string>(*value) &&
                   inSaveRange(entry, shortFromText(std::get<std::string>(*value)));
        // Times have no range test here; being a 64-bit integer is enough.
        case SaveEncoding::Seconds:
            return std::holds_alternative<std::int64_t>(*value);
        case SaveEncoding::Text:
            return std::holds_alternative<std::string>(*value);
    }
    return false;
}

// Recognised by the checker's wording, so a change to that phrase must be made here too.
bool isStaleOutput(const SaveProblem& problem) {
    return problem.what.find("the levels and bonuses give") != std::string::npos;
}

bool isOutput(const std::string& key) {
    const std::optional<SaveKeyRef> ref = findSaveKey(key);
    return ref && (ref->entry->id == SaveId::PerTap || ref->entry->id == SaveId::PerSecond);
}

bool outputSource(const std::string& key) {
    const std::optional<SaveKeyRef> ref = findSaveKey(key);
    // A key the layout does not know is no source.
    if (!ref) return false;
    switch (ref->entry->id) {
        case SaveId::FacilityLevel:
        case SaveId::BonusAdd:
        case SaveId::BonusMul:
        case SaveId::BonusPerLevel:
        case SaveId::BonusAll:
            return true;
        default:
            return false;
    }
}

}  // namespace purrlux::campaign
