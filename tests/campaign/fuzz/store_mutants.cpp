// purrlux-store-mutants: store fuzzing, the half on real files. Real saves
// (the seeds, as text) are written as SQLite files the way the game writes
// them, then damaged: wrong types, NaN and infinities, huge and negative
// numbers, long strings, missing and duplicated keys, other versions, cells
// no build writes, UTF-16 databases, truncated and garbage files, flipped
// bytes, a folder where the file should be. Each is loaded by the real game
// (the simulator's headless target on the file) for a few seconds with the
// state invariants checked every frame; then the save checker must pass, and
// the damage must be in the log and the damaged save kept beside it.
//
// Mutant N of seed S is the same file on every run: `--only N` makes it
// again and keeps it (`--keep DIR`) for a look.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/script/headless.h"
#include "game/data/save_layout.h"
#include "purrlux/command_line.h"
#include "tests/campaign/common/checked_target.h"
#include "tests/campaign/common/save_legality.h"
#include "tests/campaign/fuzz/store_text.h"

namespace {

namespace fs = std::filesystem;
using purrlux::campaign::Broken;
using purrlux::campaign::CheckedTarget;

// ---- rows as SQLite keeps them ---------------------------------------------

// One cell of the value column, whatever its storage class.
struct Cell {
    enum class Kind { Null, Integer, Real, Text, Blob } kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
};

struct Row {
    std::string key;
    int tag = 0;  // the store's type tag: 0 bool, 1 int, 2 double, 3 string
    Cell value;
};

// The store's own row for a value (sqlite_store.cpp): non-finite doubles as text.
Row rowOf(const std::string& key, const px::StoreValue& value) {
    Row row{key, static_cast<int>(value.index()), {}};
    if (const bool* b = std::get_if<bool>(&value)) {
        row.value = {Cell::Kind::Integer, *b ? 1 : 0, 0, {}};
    } else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
        row.value = {Cell::Kind::Integer, *i, 0, {}};
    } else if (const double* d = std::get_if<double>(&value)) {
        if (std::isfinite(*d)) {
            row.value = {Cell::Kind::Real, 0, *d, {}};
        } else {
            row.value = {Cell::Kind::Text, 0, 0, std::isnan(*d) ? "nan" : (*d < 0 ? "-inf" : "inf")};
        }
    } else {
        row.value = {Cell::Kind::Text, 0, 0, std::get<std::string>(value)};
    }
    return row;
}

// How the file is laid out around the rows.
struct Layout {
    const char* encoding = "UTF-8";
    bool primaryKey = true;  // false: a table that lets a key appear twice
    bool foreignTable = false;
};

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void bindCell(sqlite3_stmt* stmt, int index, const Cell& cell) {
    switch (cell.kind) {
        case Cell::Kind::Null:
            sqlite3_bind_null(stmt, index);
            break;
        case Cell::Kind::Integer:
            sqlite3_bind_int64(stmt, index, cell.integer);
            break;
        case Cell::Kind::Real:
            sqlite3_bind_double(stmt, index, cell.real);
            break;
        case Cell::Kind::Text:
            sqlite3_bind_text(stmt, index, cell.bytes.data(), static_cast<int>(cell.bytes.size()),
                              SQLITE_TRANSIENT);
            break;
        case Cell::Kind::Blob:
            sqlite3_bind_blob(stmt, index, cell.bytes.data(), static_cast<int>(cell.bytes.size()),
                              SQLITE_TRANSIENT);
            break;
    }
}

// A single file (no WAL beside it), so cutting or flipping its bytes is
// cutting the whole save.
void writeDatabase(const fs::path& path, const std::vector<Row>& rows, const Layout& layout) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + path.string());
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    check(sqlite3_exec(db, ("PRAGMA encoding = '" + std::string(layout.encoding) + "'").c_str(), nullptr,
                       nullptr, nullptr),
          db, "encoding");
    check(
        sqlite3_exec(db,
                     layout.primaryKey ? "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)"
                                       : "CREATE TABLE kv(key TEXT, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr),
        db, "create");
    if (layout.foreignTable)
        check(sqlite3_exec(db, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr), db, "create notes");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1,
                             &insert, nullptr),
          db, "prepare");
    for (const Row& row : rows) {
        sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, row.tag);
        bindCell(insert, 3, row.value);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

// ---- the mutations -------------------------------------------------------------

// What a mutation did to the save, and so what the game must say about it.
enum class Expect {
    Repairs,     // a sound file with damaged values: each named in the log, a copy kept
    Replaced,    // not a version "001" save: a copy kept and the new game logged
    SetAside,    // a damaged file: moved aside and logged
    Survives,    // damage the file may or may not show (flipped bytes): only play on
    LoadsClean,  // a sound save in another form (UTF-16): loads with nothing to say
    NewGame,     // an empty file: a first start
};

struct Mutant {
    std::string what;
    Expect expect = Expect::Survives;
    std::vector<std::string> keys;  // the keys it damaged
    bool outputsAsSaved = false;    // outputs kept as saved may no longer match what they follow from
};

// The value the store reads back from a row (sqlite_store.cpp's decoding);
// nullopt for a row it ignores.
std::optional<px::StoreValue> storedValue(const Row& row) {
    const Cell& cell = row.value;
    if (row.tag == 0 && cell.kind == Cell::Kind::Integer) return px::StoreValue{cell.integer != 0};
    if (row.tag == 1 && cell.kind == Cell::Kind::Integer) return px::StoreValue{cell.integer};
    if (row.tag == 2) {
        if (cell.kind == Cell::Kind::Real) return px::StoreValue{cell.real};
        if (cell.kind == Cell::Kind::Integer) return px::StoreValue{static_cast<double>(cell.integer)};
        if (cell.kind == Cell::Kind::Text) {
            if (cell.bytes == "inf") return px::StoreValue{std::numeric_limits<double>::infinity()};
            if (cell.bytes == "-inf") return px::StoreValue{-std::numeric_limits<double>::infinity()};
            if (cell.bytes == "nan" || cell.bytes == "-nan") return px::StoreValue{std::nan("")};
        }
        return std::nullopt;
    }
    if (row.tag == 3 && cell.kind == Cell::Kind::Text) return px::StoreValue{cell.bytes};
    return std::nullopt;
}

// Keeps the key when the game cannot keep its value as it now is. A damaged
// output is computed again from the levels and bonuses, so it matches them;
// one changed to another legal value, or a changed level or bonus, leaves
// outputs that do not.
void noteDamage(Mutant& mutant, const Row& row) {
    const std::optional<purrlux::SaveKeyRef> ref = purrlux::findSaveKey(row.key);
    const bool kept = !ref || purrlux::campaign::legalForTheGame(*ref->entry, storedValue(row));
    if (purrlux::campaign::outputSource(row.key) || (purrlux::campaign::isOutput(row.key) && kept))
        mutant.outputsAsSaved = true;
    if (!kept) mutant.keys.push_back(row.key);
}

class Mutator {
public:
    Mutator(std::uint64_t seed, std::vector<Row> rows) : random_(seed), rows_(std::move(rows)) {}

    // Writes the mutant at `path` and says what was done.
    Mutant make(const fs::path& path) {
        static constexpr int kKinds = 15;
        switch (uniform(0, kKinds - 1)) {
            case 0:
                return valueMutant(path, "a wrong type", [this](Row& r) { wrongType(r); });
            case 1:
                return valueMutant(path, "NaN or an infinity", [this](Row& r) { nonFinite(r); });
            case 2:
                return valueMutant(path, "a huge or negative value", [this](Row& r) { extreme(r); });
            case 3:
                return valueMutant(path, "a long string", [this](Row& r) { longString(r); });
            case 4:
                return missingKeys(path);
            case 5:
                return duplicatedKeys(path);
            case 6:
                return otherVersion(path);
            case 7:
                return valueMutant(path, "a cell no build writes", [this](Row& r) { foreignCell(r); });
            case 8:
                return severalValues(path);
            case 9:
                return fileMutant(
                    path, "truncated", [this](std::string& b) { truncate(b); }, Expect::SetAside);
            case 10:
                return garbage(path);
            case 11:
                return fileMutant(
                    path, "flipped bytes", [this](std::string& b) { flip(b); }, Expect::Survives);
            case 12:
                fs::create_directories(path);
                return {"a folder in place of the file", Expect::SetAside, {}};
            case 13:
                return utf16(path);
            default:
                return foreignTable(path);
        }
    }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(uniform(0, static_cast<int>(from.size()) - 1))];
    }

    // A key the game reads as a number (Version is the versions' business).
    std::size_t numberRow() {
        for (;;) {
            const auto i = static_cast<std::size_t>(uniform(0, static_cast<int>(rows_.size()) - 1));
            if (rows_[i].key != "Version" && rows_[i].key != "saveTime") return i;
        }
    }

    template <class Edit>
    Mutant valueMutant(const fs::path& path, const std::string& what, Edit edit) {
        std::vector<Row> rows = rows_;
        Row& row = rows[numberRow()];
        edit(row);
        writeDatabase(path, rows, {});
        Mutant mutant{what + " in " + row.key, Expect::Repairs, {}};
        noteDamage(mutant, row);
        return mutant;
    }

    void wrongType(Row& row) {
        const int tag = (row.tag + uniform(1, 3)) % 4;
        row.tag = tag;
        if (tag == 3) {
            row.value = {Cell::Kind::Text, 0, 0, pick<std::string>({"12", "abc", "", "1e300"})};
        } else if (tag == 2) {
            row.value = {Cell::Kind::Real, 0, 3.5, {}};
        } else {
            row.value = {Cell::Kind::Integer, 1, 0, {}};
        }
    }
    void nonFinite(Row& row) {
        const std::string text = pick<std::string>({"nan", "inf", "-inf", "-nan"});
        if (row.tag == 3) {
            row.value = {Cell::Kind::Text, 0, 0, text};
        } else {
            row.tag = 2;
            row.value = {Cell::Kind::Text, 0, 0, text};
        }
    }
    void extreme(Row& row) {
        if (row.tag == 3) {
            row.value = {
                Cell::Kind::Text, 0, 0,
                pick<std::string>({"99999999999999999999", "-32769", "32768", "-1", "2147483648", "-7"})};
        } else if (row.tag == 2) {
            row.value = {Cell::Kind::Real,
                         0,
                         pick<double>({1e308, -1e308, 1e18, -1e18, -1, -0.0, 5e-324, 9007199254740993.0}),
                         {}};
        } else {
            row.tag = 1;
            row.value = {Cell::Kind::Integer,
                         pick<std::int64_t>({std::numeric_limits<std::int64_t>::min(),
                                             std::numeric_limits<std::int64_t>::max(), -1, 2}),
                         0,
                         {}};
        }
    }
    void longString(Row& row) {
        row.tag = 3;
        std::string text(static_cast<std::size_t>(uniform(1000, 1'000'000)), '9');
        if (uniform(0, 1) == 0)
            for (char& c : text) c = static_cast<char>(uniform(1, 255));  // invalid UTF-8 too
        row.value = {Cell::Kind::Text, 0, 0, std::move(text)};
    }
    void foreignCell(Row& row) {
        if (uniform(0, 1) == 0) {
            row.tag = pick<int>({-1, 4, 7, 1000});
        } else {
            row.value =
                uniform(0, 1) == 0 ? Cell{} : Cell{Cell::Kind::Blob, 0, 0, std::string("\x01\x02\x03", 3)};
        }
    }

    Mutant missingKeys(const fs::path& path) {
        std::vector<Row> rows = rows_;
        Mutant mutant{"missing keys:", Expect::Repairs, {}};
        const int count = uniform(1, 40);
        for (int n = 0; n < count && rows.size() > 1; ++n) {
            const auto i = static_cast<std::size_t>(uniform(0, static_cast<int>(rows.size()) - 1));
            if (rows[i].key == "saveTime") continue;
            if (rows[i].key == "Version") mutant.expect = Expect::Replaced;
            mutant.what += " " + rows[i].key;
            mutant.keys.push_back(rows[i].key);
            if (purrlux::campaign::outputSource(rows[i].key)) mutant.outputsAsSaved = true;
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (mutant.expect == Expect::Replaced) mutant.keys.clear();
        writeDatabase(path, rows, {});
        return mutant;
    }

    // Only a table without the primary key can hold a key twice; such a
    // table is not the store's, so the file is set aside.
    Mutant duplicatedKeys(const fs::path& path) {
        std::vector<Row> rows = rows_;
        const Row copy = rows[numberRow()];
        rows.push_back(copy);
        rows.back().value = {Cell::Kind::Real, 0, -1e300, {}};
        Layout layout;
        layout.primaryKey = false;
        writeDatabase(path, rows, layout);
        return {"a duplicated key " + copy.key, Expect::SetAside, {}};
    }

    Mutant otherVersion(const fs::path& path) {
        std::vector<Row> rows = rows_;
        for (Row& row : rows) {
            if (row.key != "Version") continue;
            switch (uniform(0, 3)) {
                case 0:
                    row.value.bytes = pick<std::string>({"000", "002", "", "01", "001 ", "1", "999"});
                    break;
                case 1:
                    row.value.bytes = std::string("001\0x", 5);
                    break;
                case 2:
                    row.tag = 1;
                    row.value = {Cell::Kind::Integer, 1, 0, {}};
                    break;
                default:
                    row.tag = 2;
                    row.value = {Cell::Kind::Real, 0, 1.0, {}};
            }
        }
        writeDatabase(path, rows, {});
        return {"another version", Expect::Replaced, {}};
    }

    Mutant severalValues(const fs::path& path) {
        std::vector<Row> rows = rows_;
        Mutant mutant{"several:", Expect::Repairs, {}};
        std::set<std::string> edited;
        const int count = uniform(2, 12);
        for (int n = 0; n < count; ++n) {
            Row& row = rows[numberRow()];
            switch (uniform(0, 3)) {
                case 0:
                    wrongType(row);
                    break;
                case 1:
                    nonFinite(row);
                    break;
                case 2:
                    extreme(row);
                    break;
                default:
                    foreignCell(row);
            }
            mutant.what += " " + row.key;
            edited.insert(row.key);
        }
        // A key edited twice counts as it ended up.
        for (const Row& row : rows)
            if (edited.count(row.key)) noteDamage(mutant, row);
        writeDatabase(path, rows, {});
        return mutant;
    }

    template <class Edit>
    Mutant fileMutant(const fs::path& path, const std::string& what, Edit edit, Expect expect) {
        writeDatabase(path, rows_, {});
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream all;
            all << in.rdbuf();
            bytes = all.str();
        }
        edit(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        // Flipped bytes may land in any value, the outputs' sources too.
        return {what + " (" + std::to_string(bytes.size()) + " bytes)", expect, {}, true};
    }
    void truncate(std::string& bytes) {
        // Within the pages SQLite says the file has: every cut loses some.
        bytes.resize(static_cast<std::size_t>(uniform(1, static_cast<int>(bytes.size()) - 1)));
    }
    void flip(std::string& bytes) {
        const int count = uniform(1, 20);
        for (int n = 0; n < count; ++n)
            bytes[static_cast<std::size_t>(uniform(0, static_cast<int>(bytes.size()) - 1))] =
                static_cast<char>(uniform(0, 255));
    }

    Mutant garbage(const fs::path& path) {
        const int size = uniform(0, 3) == 0 ? 0 : uniform(1, 65536);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (char& c : bytes) c = static_cast<char>(uniform(0, 255));
        std::ofstream(path, std::ios::binary) << bytes;
        if (size == 0) return {"an empty file", Expect::NewGame, {}};
        return {"random bytes (" + std::to_string(size) + ")", Expect::SetAside, {}};
    }

    Mutant utf16(const fs::path& path) {
        Layout layout;
        layout.encoding = uniform(0, 1) == 0 ? "UTF-16le" : "UTF-16be";
        writeDatabase(path, rows_, layout);
        return {std::string("a ") + layout.encoding + " database", Expect::LoadsClean, {}};
    }

    Mutant foreignTable(const fs::path& path) {
        Layout layout;
        layout.foreignTable = true;
        std::vector<Row> rows = rows_;
        writeDatabase(path, rows, layout);
        // Another table beside kv is harmless: the store reads kv only.
        return {"another table beside the store's", Expect::LoadsClean, {}};
    }

    std::mt19937_64 random_;
    std::vector<Row> rows_;
};

// ---- loading one mutant ------------------------------------------------------

struct Options {
    long seed = 1;
    int count = 100;
    std::optional<int> only;
    std::vector<std::string> bases;
    std::string assets;
    std::string keep;
    bool verbose = false;
};

std::vector<Row> readBase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    px::MemoryStore store;
    purrlux::campaign::readStoreText(text.str(), store);
    std::vector<Row> rows;
    for (const auto& [key, value] : store.all()) rows.push_back(rowOf(key, value));
    return rows;
}

bool logMentions(const px::Log& log, const std::string& needle) {
    for (const px::Log::Line& line : log.recent())
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

// Files beside the save whose name starts with the save's and a label.
bool keptBeside(const fs::path& save, const std::string& label) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(save.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(save.filename().string() + "." + label + "-")) return true;
    }
    return false;
}

// What the game must have said and kept; empty when it did.
std::string checkReport(const Mutant& mutant, const fs::path& save, const px::Log& log) {
    switch (mutant.expect) {
        case Expect::Repairs:
            for (const std::string& key : mutant.keys) {
                if (!logMentions(log, key + ":") && !logMentions(log, "\"" + key + "\""))
                    return "the log does not name the damaged key " + key;
            }
            if (!mutant.keys.empty() && !keptBeside(save, "repaired"))
                return "no copy of the repaired save kept";
            return "";
        case Expect::Replaced:
            if (!logMentions(log, "not a version")) return "the replacement is not logged";
            if (!keptBeside(save, "replaced")) return "no copy of the replaced save kept";
            return "";
        case Expect::SetAside:
            if (!logMentions(log, "damaged")) return "the damage is not logged";
            if (!keptBeside(save, "corrupt")) return "the damaged file is not set aside";
            return "";
        case Expect::LoadsClean:
            for (const px::Log::Line& line : log.recent())
                if (line.tag == "save" || line.text.find("save store") != std::string::npos)
                    return "a sound save in another form was not loaded as it is: " + line.text;
            return "";
        case Expect::NewGame:
        case Expect::Survives:
            return "";
    }
    return "";
}

// Loads one mutant in the real game and checks it; empty when it held up.
std::string loadMutant(const Options& options, const Mutant& mutant, const fs::path& save) {
    purrlux::sim::HeadlessOptions headless;
    headless.storePath = save.string();
    headless.seed = options.seed;
    headless.assetsDir = options.assets;
    headless.echoLog = options.verbose;
    std::string error;
    std::unique_ptr<purrlux::sim::HeadlessTarget> inner =
        purrlux::sim::HeadlessTarget::create(headless, error);
    if (!inner) return "the game did not start: " + error;
    CheckedTarget target(std::move(inner));
    target.allowStaleOutputs(mutant.outputsAsSaved);
    try {
        // The logo, a first save where one is needed, the title.
        for (int i = 0; i < 48; ++i) target.frame(0.25);
        target.checkStore("after the load");
        std::string report = checkReport(mutant, save, target.engine().log());
        if (!report.empty()) return report;
        // The save goes on working: going away saves, a restart loads it.
        target.background();
        if (!target.restart(error)) return "the restart failed: " + error;
        for (int i = 0; i < 8; ++i) target.frame(0.25);
    } catch (const Broken& broken) {
        return broken.what;
    }
    return "";
}

int runMutants(const Options& options) {
    if (options.bases.empty()) throw std::runtime_error("no base saves (--base)");
    std::vector<std::vector<Row>> bases;
    for (const std::string& path : options.bases) bases.push_back(readBase(path));
    const fs::path work = options.keep.empty()
                              ? fs::temp_directory_path() / ("purrlux-mutants-" + std::to_string(getpid()))
                              : fs::path(options.keep);
    fs::create_directories(work);
    int failed = 0;
    const int first = options.only.value_or(0);
    const int last = options.only ? *options.only + 1 : options.count;
    for (int n = first; n < last; ++n) {
        // Mutant n of a seed is always the same file.
        const std::uint64_t mutantSeed =
            (static_cast<std::uint64_t>(options.seed) << 32) ^ static_cast<std::uint64_t>(n);
        std::mt19937_64 pickBase(mutantSeed);
        Mutator mutator(mutantSeed, bases[pickBase() % bases.size()]);
        const fs::path folder = work / ("mutant-" + std::to_string(n));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path save = folder / "save.sqlite";
        const Mutant mutant = mutator.make(save);
        // Printed first: a crash or a sanitizer report ends the process here.
        std::cerr << "mutant " << n << ": " << mutant.what << "\n" << std::flush;
        const std::string problem = loadMutant(options, mutant, save);
        if (!problem.empty()) {
            ++failed;
            std::cerr << "purrlux-store-mutants: mutant " << n << " of seed " << options.seed << " ("
                      << mutant.what << "): " << problem << "\n  again: purrlux-store-mutants --seed "
                      << options.seed << " --only " << n << " --keep DIR --base ...\n";
        }
        if (options.keep.empty()) fs::remove_all(folder);
    }
    if (options.keep.empty()) fs::remove_all(work);
    std::cout << "purrlux-store-mutants: seed " << options.seed << ": " << (last - first)
              << " damaged stores loaded, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

int runProgram(int argc, char** argv) {
    Options options;
    CLI::App app{"Loads damaged copies of real saves in the real game and checks what it makes of them.",
                 "purrlux-store-mutants"};
    purrlux::cli::addVersionFlag(app);
    app.add_option("--seed", options.seed, "decides every mutant")->type_name("N");
    app.add_option("--count", options.count, "how many mutants (default 100)")->type_name("N");
    int only = 0;
    CLI::Option* onlyOption = app.add_option("--only", only, "just mutant N")->type_name("N");
    app.add_option("--base", options.bases, "a real save as text (KEY TYPE VALUE lines); several allowed")
        ->type_name("FILE")
        ->required();
    app.add_option("--assets", options.assets, "the asset pack (default: none, placeholders)")
        ->type_name("DIR");
    app.add_option("--keep", options.keep, "keep the mutants in this folder")->type_name("DIR");
    app.add_flag("--verbose", options.verbose, "print the game's log lines");
    if (const std::optional<int> done = purrlux::cli::parse(app, argc, argv, 2)) return *done;
    if (*onlyOption) options.only = only;
    return runMutants(options);
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing may escape main: a failure is reported, never an abort.
    try {
        return runProgram(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "purrlux-store-mutants: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "purrlux-store-mutants: an unknown error\n";
    }
    return 1;
}
