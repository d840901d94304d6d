// The ARexx-compatible functions.
#include "bifs/arexx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "bifs/streamfuncs.h"
#include "config/options.h"
#include "core/error.h"
#include "core/interp_state.h"
#include "math/decimal.h"

namespace {

using Bytes = std::string_view;

// One logical name's file. Handles stay in this table: a program names a
// file only by its logical name, never by a handle written as text.
struct FileSlot {
    std::FILE* fp = nullptr;
    bool standard = false;     // a stream of the process: never closed
    bool reading = false;      // the last transfer was a read
    std::uint64_t order = 0;   // when the name was recorded (SHOW's chain order)
};

// A block handed out by GETSPACE. Its address is a number in a private
// 32-bit address space, so that it fits the 4 characters programs keep and
// do arithmetic on; nothing is ever read or written through an address that
// does not lie in a live block.
struct MemoryBlock {
    std::uint32_t size = 0;
    // The bytes come from calloc, so the deleter has to be free and not delete[].
    std::unique_ptr<unsigned char[], decltype(&std::free)> bytes{nullptr, &std::free};
};

// One past the highest address, which is why address sums are made in 64 bits.
constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;
// Starting above zero leaves 0 free as place_block's answer for "no room".
constexpr std::uint64_t kFirstAddress = 0x10000;
constexpr std::uint64_t kBlockGap = 16;  // unused bytes between blocks

}  // namespace

// What these functions keep between calls, one per interpreter: the open files, the memory blocks
// and the generator of RANDU. It is created on first use through state().
struct ArexxState {
    // A flag of its own, not a test for an empty table: a program may close STDIN, STDOUT and
    // STDERR, and they must not come back afterwards.
    bool files_ready = false;
    std::unordered_map<std::string, FileSlot> files;
    // Counts up only, so a name closed and opened again ranks as the newest.
    std::uint64_t next_order = 0;
    // block_at and place_block both depend on the blocks being sorted by start address.
    std::map<std::uint32_t, MemoryBlock> blocks;  // by start address
    // 64 bits wide because a block at the very top can move it to 2^32, which would become 0 in 32
    // bits.
    std::uint64_t next_address = kFirstAddress;
    std::uint64_t randu = 0x1234ABCD330EULL;  // 48-bit generator state
};

// Deleting needs the complete type, so this specialization stands after the definition of
// ArexxState.
template <>
void Owned<ArexxState>::operator()(ArexxState* p) const { delete p; }

void arexx_init(Interpreter& interp) {
    // A second call keeps the existing state with its files and blocks.
    if (!interp.arexx) interp.arexx.reset(new ArexxState());
}

namespace {

ArexxState& state(Interpreter& interp) {
    if (!interp.arexx) arexx_init(interp);
    return *interp.arexx;
}

StrPtr make(Interpreter& interp, Bytes s) { return str_make(interp, s.data(), static_cast<std::int64_t>(s.size())); }

// An option letter of the extension letters `letters`, `dflt` when the
// argument is omitted or empty.
char mode_arg(Interpreter& interp, const ArgumentList& args, int i, const char* letters, char dflt) {
    if (!args.has(i) || args.view(i).empty()) return dflt;
    return bif_option(interp, args, i, "", letters);
}

// ---- Files by logical name ----

void record_file(ArexxState& st, std::string name, std::FILE* fp, bool standard) {
    // An entry of the same name would be replaced without its stream being closed, so the caller
    // must first make sure that the name is free.
    FileSlot slot;
    slot.fp = fp;
    slot.standard = standard;
    slot.order = st.next_order++;
    st.files[std::move(name)] = slot;
}

std::unordered_map<std::string, FileSlot>& files(Interpreter& interp) {
    ArexxState& st = state(interp);
    // The standard streams are entered at the first access, before any name of the program, and so
    // take the orders 0, 1 and 2. record_file gets the state itself and does not come back through
    // here.
    if (!st.files_ready) {
        st.files_ready = true;
        record_file(st, "STDIN", stdin, true);
        record_file(st, "STDOUT", stdout, true);
        record_file(st, "STDERR", stderr, true);
    }
    return st.files;
}

// The pointer stays valid while other names are added, but not after its own entry is erased.
// Names must match exactly, including their case.
FileSlot* find_file(Interpreter& interp, Bytes name) {
    auto& table = files(interp);
    auto it = table.find(std::string(name));
    return it == table.end() ? nullptr : &it->second;
}

// The file of argument 1, which must be open: else 40.27 with the name.
FileSlot& open_file(Interpreter& interp, const ArgumentList& args) {
    FileSlot* f = find_file(interp, args.view(1));
    // raise_error is relied on not to return; otherwise a null pointer would be dereferenced
    // below.
    if (!f) raise_error(interp, 40, 27, {args.name, args.view(1)});
    return *f;
}

// A file opened for update must be repositioned between a read and a
// write; every write is flushed at once, which covers a write followed by
// a read.
void before_write(FileSlot& f) {
    // A seek by 0 moves nothing but satisfies C's rule for changing from reading to writing. The
    // standard streams are left out of it.
    if (f.reading && !f.standard) std::fseek(f.fp, 0, SEEK_CUR);
    f.reading = false;
}
void before_read(FileSlot& f) { f.reading = true; }

// The hash that orders the tails of a compound variable's table: digit runs
// count as their value, every other byte but "." as its lower-case code.
std::uint32_t tail_hash(Bytes s) {
    // "F10" gives 102 for the lower-case f plus the run 10, so 112. A point does not end a run:
    // "1.2" counts as 12. Long runs wrap around at 2^32.
    std::uint32_t sum = 0, run = 0;
    for (unsigned char c : s) {
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
        } else if (c != '.') {
            sum += run + char_lower(c);
            run = 0;
        }
    }
    return sum + run;
}
constexpr std::uint32_t kTailBuckets = 2003;

// The result is the number of bytes written, line end included: "abc" gives 3 for WRITECH and 4
// for WRITELN.
StrPtr write_bytes(Interpreter& interp, const ArgumentList& args, bool line) {
    bif_check_count(interp, args, 2, 2);
    FileSlot& f = open_file(interp, args);
    Bytes s = args.view(2);
    before_write(f);
    std::size_t n = s.empty() ? 0 : std::fwrite(s.data(), 1, s.size(), f.fp);
    // The line end follows only when the whole string was written, so a short write is reported
    // with its own count.
    if (line && n == s.size() && std::fputc('\n', f.fp) != EOF) ++n;
    std::fflush(f.fp);
    return bif_int_string(interp, static_cast<std::int64_t>(n));
}

// ---- Bits ----

// Bit `n` of argument 1 (40.11, 40.13; 40.0 beyond the string): the index
// of its character and its mask.
void bit_position(Interpreter& interp, const ArgumentList& args, std::size_t* index, unsigned char* mask) {
    bif_check_count(interp, args, 2, 2);
    std::int32_t n = bif_nonnegative(interp, args, 2, 11);
    std::size_t len = args.view(1).size();
    // Bits are counted from the right, bit 0 being the lowest bit of the last character. For bit
    // 10 of a 3-character string, byte is 1, the index 3 - 1 - 1 = 1 and the mask 1 << 2 = 4.
    std::size_t byte = static_cast<std::size_t>(n) / 8;
    // Has to come before the subtraction below, which would wrap around for a byte beyond the
    // string. An empty string has no bits and always ends here.
    if (byte >= len) raise_error(interp, 40, 0);
    *index = len - 1 - byte;
    *mask = static_cast<unsigned char>(1u << (n % 8));
}

enum BitOp { kBitFlip, kBitClear, kBitSet };

StrPtr change_bit(Interpreter& interp, const ArgumentList& args, BitOp op) {
    std::size_t k = 0;
    unsigned char mask = 0;
    bit_position(interp, args, &k, &mask);
    // The change is made in a new string, so the caller's argument keeps its value.
    StrPtr r = make(interp, args.view(1));
    unsigned char c = static_cast<unsigned char>(r->value[k]);
    c = op == kBitFlip ? c ^ mask : op == kBitClear ? c & ~mask : c | mask;
    r->value[k] = static_cast<char>(c);
    return r;
}

// ---- Memory ----

// The live block that holds [address, address + length), or 40.0.
MemoryBlock& block_at(Interpreter& interp, std::uint32_t address, std::uint64_t length, std::uint32_t* offset) {
    auto& blocks = state(interp).blocks;
    // upper_bound finds the first block that starts after the address, so the one before it is the
    // only block that can hold the address.
    auto it = blocks.upper_bound(address);
    // Either there are no blocks or the address lies below the first one; stepping back would
    // leave the map.
    if (it == blocks.begin()) raise_error(interp, 40, 0);
    --it;
    std::uint64_t off = address - it->first;
    // The first test refuses an address at or past the block's end even for length 0. With a block
    // of 100 bytes and offset 10, length 90 still fits and 91 does not. The sum is 64 bits wide
    // and cannot wrap.
    if (off >= it->second.size || off + length > it->second.size) raise_error(interp, 40, 0);
    *offset = static_cast<std::uint32_t>(off);
    return it->second;
}

// The address of argument i: exactly 4 characters, else 40.0.
std::uint32_t address_arg(Interpreter& interp, const ArgumentList& args, int i) {
    Bytes a = args.view(i);
    if (a.size() != 4) raise_error(interp, 40, 0);
    unsigned char b[4];
    // Copied to unsigned bytes so that characters above 127 are not sign-extended in the shifts.
    std::memcpy(b, a.data(), 4);
    // The first character is the lowest byte, whatever the byte order of the machine.
    // address_string writes the same order, and the two must change together.
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

StrPtr address_string(Interpreter& interp, std::uint32_t address) {
    char b[4] = {static_cast<char>(address & 0xFF), static_cast<char>((address >> 8) & 0xFF),
                 static_cast<char>((address >> 16) & 0xFF), static_cast<char>(address >> 24)};
    return str_make(interp, b, 4);
}

// A start address for a new block of `size` bytes: after the last block
// while there is room, else the first gap between live blocks that fits;
// 0 when none does.
std::uint64_t place_block(ArexxState& st, std::uint64_t size) {
    // The gap is counted after the block too, so an address just past its end still fits in 32
    // bits.
    auto fits = [&](std::uint64_t at) { return at + size + kBlockGap <= kAddressSpace; };
    // Space given back by FREESPACE is not used again while there is room at the top, so an old
    // address does not soon point into a new block.
    if (fits(st.next_address)) return st.next_address;
    std::uint64_t at = kFirstAddress;
    for (const auto& [start, block] : st.blocks) {
        // The gap must also fit in front of the next block, or the two would touch.
        if (at + size + kBlockGap <= start) return at;
        // The next candidate is rounded up to a multiple of 16. A block of 100 bytes at 65536
        // gives 65536 + 100 + 16 = 65652, rounded to 65664.
        at = (std::uint64_t{start} + block.size + kBlockGap + 15) & ~std::uint64_t{15};
    }
    // After the loop `at` lies behind the last live block, which may be well below next_address if
    // later blocks were freed.
    return fits(at) ? at : 0;
}

// EXPORT and STORAGE: writes argument 2 cut or padded to the length at the
// address; `old` receives the bytes that stood there.
std::int32_t export_bytes(Interpreter& interp, const ArgumentList& args, StrPtr* old) {
    if (args.view(1).empty()) raise_error(interp, 40, 21, {args.name, 1});
    std::uint32_t address = address_arg(interp, args, 1);
    Bytes s = args.view(2);
    // Without argument 3 the whole string is written. A length of 0 writes nothing, but the
    // address must still lie in a live block.
    std::int64_t length = args.has(3) ? bif_nonnegative(interp, args, 3, 11) : static_cast<std::int64_t>(s.size());
    // Only the first character of argument 4 counts; without one the padding is zero bytes.
    unsigned char pad = args.view(4).empty() ? 0 : static_cast<unsigned char>(args.view(4)[0]);
    std::uint32_t off = 0;
    // The whole target range is checked before a single byte changes, so a refused call leaves the
    // memory as it was.
    MemoryBlock& b = block_at(interp, address, static_cast<std::uint64_t>(length), &off);
    unsigned char* p = b.bytes.get() + off;
    // The old bytes must be copied before the memcpy below overwrites them.
    if (old) *old = str_make(interp, reinterpret_cast<const char*>(p), length);
    // "abc" with length 5 copies 3 bytes and pads 2; with length 2 it copies only "ab".
    std::size_t n = static_cast<std::size_t>(length) < s.size() ? static_cast<std::size_t>(length) : s.size();
    if (n) std::memcpy(p, s.data(), n);
    if (static_cast<std::size_t>(length) > n) std::memset(p + n, pad, static_cast<std::size_t>(length) - n);
    return static_cast<std::int32_t>(length);
}

}  // namespace

// ---- OPEN, CLOSE, EOF: the ARexx forms and the choice of form ----

StrPtr bif_arexx_open(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    char mode = mode_arg(interp, args, 3, "WRA", 'W');
    // Safe mode allows reading only. The check comes before fopen because mode W would already
    // empty an existing file, and W is the default.
    if (interp.restricted && mode != 'R') raise_error(interp, 95, 2, {args.name, 3});
    // A logical name in use is refused and its file stays open. This lookup also enters the
    // standard streams, so they are in the table before the new name is recorded below.
    if (find_file(interp, args.view(1))) return bif_bool_string(interp, false);
    Bytes name = args.view(2);
    // A zero byte would end the path early in c_str() and so open a different file.
    if (name.empty() || name.find('\0') != Bytes::npos) return bif_bool_string(interp, false);
    std::string path(name);
    std::FILE* fp = nullptr;
    if (mode == 'W') {
        // The "e" sets close-on-exec, so commands started by the program do not inherit the file.
        fp = std::fopen(path.c_str(), "we");
    } else if (mode == 'A') {
        fp = std::fopen(path.c_str(), "ae");
    } else {
        // Update when the file may be written, else read only (and always
        // read only in safe mode).
        if (!interp.restricted) fp = std::fopen(path.c_str(), "r+e");
        if (!fp) fp = std::fopen(path.c_str(), "re");
    }
    if (!fp) return bif_bool_string(interp, false);
    // A directory opens for reading on Linux but holds no data to read.
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(fp);
        return bif_bool_string(interp, false);
    }
    // The name is recorded only after every check has passed; a failed OPEN leaves the table
    // unchanged.
    record_file(state(interp), std::string(args.view(1)), fp, false);
    return bif_bool_string(interp, true);
}

StrPtr bif_arexx_close(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    auto& table = files(interp);
    auto it = table.find(std::string(args.view(1)));
    if (it == table.end()) return bif_bool_string(interp, false);
    // A standard stream is only flushed, as the process goes on using it. Its name is removed all
    // the same and can then be given to another file.
    if (it->second.standard) std::fflush(it->second.fp);
    else std::fclose(it->second.fp);
    table.erase(it);
    return bif_bool_string(interp, true);
}

StrPtr bif_arexx_eof(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    // The mark is set by a read that runs into the end, not by reaching it: after reading exactly
    // the last byte the result is still 0.
    return bif_bool_string(interp, std::feof(open_file(interp, args).fp) != 0);
}

namespace {
// The choice depends on the options that came with the call, so the same program can use both
// forms of OPEN, CLOSE and EOF.
bool arexx_semantics(const ArgumentList& args) { return opt_is_set(args.options, OPT_AREXX_SEMANTICS); }
}  // namespace

StrPtr bif_open(Interpreter& interp, const ArgumentList& args) {
    return arexx_semantics(args) ? bif_arexx_open(interp, args) : bif_stream_open(interp, args);
}
StrPtr bif_close(Interpreter& interp, const ArgumentList& args) {
    return arexx_semantics(args) ? bif_arexx_close(interp, args) : bif_stream_close(interp, args);
}
StrPtr bif_eof(Interpreter& interp, const ArgumentList& args) {
    return arexx_semantics(args) ? bif_arexx_eof(interp, args) : bif_stream_eof(interp, args);
}

// ---- The other file functions ----

StrPtr bif_writech(Interpreter& interp, const ArgumentList& args) { return write_bytes(interp, args, false); }
StrPtr bif_writeln(Interpreter& interp, const ArgumentList& args) { return write_bytes(interp, args, true); }

StrPtr bif_readch(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    FileSlot& f = open_file(interp, args);
    std::int64_t want = args.has(2) ? bif_positive(interp, args, 2, 11) : 1;
    before_read(f);
    // Read in pieces: a huge length costs only what the file holds.
    std::string got;
    char buf[65536];
    while (static_cast<std::int64_t>(got.size()) < want) {
        // Each request is limited to the buffer and to what is still wanted: 100000 characters are
        // read as 65536 and then 34464.
        std::size_t ask = static_cast<std::size_t>(std::min<std::int64_t>(want - static_cast<std::int64_t>(got.size()),
                                                                           sizeof buf));
        std::size_t n = std::fread(buf, 1, ask, f.fp);
        got.append(buf, n);
        // A short read means end of file or an error; the caller gets what was read up to there.
        if (n < ask) break;
    }
    return make(interp, got);
}

StrPtr bif_readln(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    FileSlot& f = open_file(interp, args);
    before_read(f);
    // One call returns at most 1000 characters; the rest of a longer line stays in the file for
    // the next call.
    constexpr std::size_t kPiece = 1000;
    char buf[kPiece];
    std::size_t n = 0;
    bool ended = false;
    while (n < kPiece) {
        int c = std::getc(f.fp);
        // A last line without a line end is returned as it stands, and at the end of the file the
        // result is empty.
        if (c == EOF) break;
        if (c == '\n') {
            ended = true;
            break;
        }
        buf[n++] = static_cast<char>(c);
    }
    // A line that ended with CR LF loses both.
    if (ended && n > 0 && buf[n - 1] == '\r') --n;
    return str_make(interp, buf, static_cast<std::int64_t>(n));
}

StrPtr bif_seek(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    FileSlot& f = open_file(interp, args);
    std::int32_t offset = bif_whole(interp, args, 2, 11);
    char anchor = mode_arg(interp, args, 3, "CBE", 'C');
    int whence = anchor == 'B' ? SEEK_SET : anchor == 'E' ? SEEK_END : SEEK_CUR;
    int rc = fseeko(f.fp, static_cast<off_t>(offset), whence);
    // The result tells success (0) or failure (-1), not the new position.
    return bif_int_string(interp, rc == 0 ? 0 : -1);
}

StrPtr bif_show(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 3);
    // Called for its check alone: F is the only letter accepted, and the result is not needed.
    bif_option(interp, args, 1, "", "F");
    auto& table = files(interp);
    // With a name given the answer is 1 or 0, and no list is built.
    if (args.has(2)) return bif_bool_string(interp, table.count(std::string(args.view(2))) != 0);
    Bytes sep = args.has(3) ? args.view(3) : Bytes(" ");
    // The order of a compound variable's tails: ascending bucket of the
    // tail hash, the newest name first within a bucket.
    struct Item {
        std::uint32_t bucket;
        std::uint64_t order;
        const std::string* name;
    };
    std::vector<Item> items;
    items.reserve(table.size());
    // The pointers lead to the keys inside the table, which must not change until the names are
    // joined. The standard names hash to 546 (STDIN), 660 (STDERR) and 675 (STDOUT) and are listed
    // in that order.
    for (const auto& [name, slot] : table) items.push_back({tail_hash(name) % kTailBuckets, slot.order, &name});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // No two entries share an order number, so the list does not depend on how the hash table
        // happens to iterate.
        return a.bucket != b.bucket ? a.bucket < b.bucket : a.order > b.order;
    });
    std::string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k) out.append(sep);
        out.append(*items[k].name);
    }
    return make(interp, out);
}

// ---- Bits ----

StrPtr bif_bitchg(Interpreter& interp, const ArgumentList& args) { return change_bit(interp, args, kBitFlip); }
StrPtr bif_bitclr(Interpreter& interp, const ArgumentList& args) { return change_bit(interp, args, kBitClear); }
StrPtr bif_bitset(Interpreter& interp, const ArgumentList& args) { return change_bit(interp, args, kBitSet); }

StrPtr bif_bittst(Interpreter& interp, const ArgumentList& args) {
    std::size_t k = 0;
    unsigned char mask = 0;
    bit_position(interp, args, &k, &mask);
    return bif_bool_string(interp, (static_cast<unsigned char>(args.view(1)[k]) & mask) != 0);
}

StrPtr bif_bitcomp(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 2, 3);
    Bytes a = args.view(1), b = args.view(2);
    // After the swap `a` is the longer string, so one loop covers both lengths. The order of the
    // two does not matter to the result.
    if (b.size() > a.size()) std::swap(a, b);
    unsigned char pad = args.view(3).empty() ? 0 : static_cast<unsigned char>(args.view(3)[0]);
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[a.size() - 1 - i]);
        unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[b.size() - 1 - i]) : pad;
        // "AC" and "BC" agree in the last character; then 0x41 ^ 0x42 = 3 has its lowest set bit
        // at 0, which gives 8 * 1 + 0 = 8. The ctz builtin is undefined for 0, which the
        // comparison rules out.
        if (ca != cb) return bif_int_string(interp, static_cast<std::int64_t>(8 * i) + __builtin_ctz(ca ^ cb));
    }
    // No difference was found, which includes two empty strings.
    return bif_int_string(interp, -1);
}

StrPtr bif_b2c(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes s = args.view(1);
    auto bad = [&]() { raise_error(interp, 40, 24, {args.name, s}); };
    std::vector<unsigned char> bits;
    bits.reserve(s.size());
    std::size_t k = 0;
    bool first = true;
    while (k < s.size()) {
        std::size_t start = k;
        while (k < s.size() && (s[k] == '0' || s[k] == '1')) bits.push_back(static_cast<unsigned char>(s[k++] - '0'));
        std::size_t group = k - start;
        // Only the first group may have a length that is no multiple of 4. A group of no digits
        // means white space at the start or a character that is neither a digit nor white.
        if (group == 0 || (!first && group % 4 != 0)) bad();
        first = false;
        if (k == s.size()) break;
        if (!char_is_white(static_cast<unsigned char>(s[k]))) bad();
        while (k < s.size() && char_is_white(static_cast<unsigned char>(s[k]))) ++k;
        if (k == s.size()) bad();  // white space at the end
    }
    // Whole bytes from the right; the first byte takes the leftover bits.
    std::size_t nbytes = (bits.size() + 7) / 8;
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(nbytes));
    // Counting starts at the missing bits, as if zeros stood in front. "1 0001" has 5 bits, so
    // lead is 3 and the single byte becomes 0x11.
    std::size_t lead = nbytes * 8 - bits.size();
    unsigned acc = 0;
    std::size_t out = 0, count = lead;
    for (unsigned char bit : bits) {
        acc = (acc << 1) | bit;
        if (++count == 8) {
            r->value[out++] = static_cast<char>(acc);
            acc = 0;
            count = 0;
        }
    }
    return r;
}

StrPtr bif_c2b(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes s = args.view(1);
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(s.size()) * 8);
    for (std::size_t k = 0; k < s.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(s[k]);
        // The highest bit comes first, so "A" (0x41) gives 01000001.
        for (int b = 0; b < 8; ++b) r->value[k * 8 + b] = (c & (0x80 >> b)) ? '1' : '0';
    }
    return r;
}

// ---- Strings ----

StrPtr bif_hash(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    unsigned sum = 0;
    for (char c : args.view(1)) sum += static_cast<unsigned char>(c);
    // "AB" gives 65 + 66 = 131. A wrap of the sum does no harm, since 2^32 is a multiple of 256.
    return bif_int_string(interp, sum % 256);
}

StrPtr bif_compress(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    Bytes s = args.view(1);
    bool drop[256] = {};
    // Zero bytes are dropped whatever argument 2 says; an empty argument 2 drops only them, and
    // blanks then stay.
    drop[0] = true;
    if (args.has(2)) {
        for (char c : args.view(2)) drop[static_cast<unsigned char>(c)] = true;
    } else {
        drop[static_cast<unsigned char>(' ')] = true;
    }
    StrPtr r = bif_new_result(interp, static_cast<std::int64_t>(s.size()));
    std::int32_t n = 0;
    for (char c : s)
        if (!drop[static_cast<unsigned char>(c)]) r->value[n++] = c;
    // The result was allocated for the case that nothing is dropped and is now cut to the
    // characters kept.
    r->len = n;
    return r;
}

StrPtr bif_trim(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    Bytes s = args.view(1);
    // Only blanks count here, not tabs. In a string of blanks `a` runs up to `b`, and the result
    // is empty.
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return make(interp, s.substr(a, b - a));
}

StrPtr bif_upper(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 4);
    Bytes s = args.view(1);
    std::int64_t len = static_cast<std::int64_t>(s.size());
    std::int64_t start = bif_positive_or(interp, args, 2, 1);
    // By default the part reaches to the end of the string; a start beyond the end gives 0, so the
    // string comes back unchanged.
    std::int64_t dflt = start <= len ? len - start + 1 : 0;
    std::int64_t length = bif_nonnegative_or(interp, args, 3, static_cast<std::int32_t>(dflt));
    unsigned char pad = bif_char_or(interp, args, 4, ' ');
    std::int64_t end = start + length - 1;  // last position upper-cased
    // The string grows only when a part of at least one character runs past its end. "abc" with
    // start 2, length 4 and pad x has end 5, becomes "abcxx" and then "aBCXX": the padding is
    // upper-cased as well.
    std::int64_t total = length > 0 && end > len ? end : len;
    StrPtr r = bif_new_result(interp, total);
    if (len) std::memcpy(r->value, s.data(), static_cast<std::size_t>(len));
    if (total > len) std::memset(r->value + len, pad, static_cast<std::size_t>(total - len));
    for (std::int64_t k = start - 1; k < start - 1 + length; ++k)
        r->value[k] = static_cast<char>(char_upper(static_cast<unsigned char>(r->value[k])));
    return r;
}

// ---- RANDU ----

StrPtr bif_randu(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 1);
    ArexxState& st = state(interp);
    constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;
    if (args.has(1)) {
        auto seed = static_cast<std::uint32_t>(bif_whole(interp, args, 1, 11));
        // The seed fills the upper 32 bits of the state, and the lower 16 are fixed, so the same
        // seed always starts the same sequence. Without an argument the sequence simply continues.
        st.randu = ((std::uint64_t{seed} << 16) + 0x330E) & kMask;
    }
    // The product may overflow 64 bits, but unsigned arithmetic keeps the low bits exact, and only
    // the low 48 are used.
    st.randu = (0x5DEECE66DULL * st.randu + 11) & kMask;
    // The divisor lies just above the largest state, 2^48 - 1, so x stays below 1.
    double x = static_cast<double>(st.randu) / 281474976710655.0625;
    char text[64];
    std::snprintf(text, sizeof text, "%.20f", x);
    DecimalNumber number;
    num_from_string_checked(interp, args.name, 1, text, number);
    return make(interp, num_format(interp, number, NumFormatArgs{}, false, text));
}

// ---- Memory blocks ----

StrPtr bif_getspace(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 1);
    std::int32_t size = bif_positive(interp, args, 1, 11);
    ArexxState& st = state(interp);
    std::uint64_t at = place_block(st, static_cast<std::uint64_t>(size));
    if (at == 0) raise_error(interp, 5, 0);
    MemoryBlock block;
    block.size = static_cast<std::uint32_t>(size);
    // calloc hands out the block filled with zeros, so IMPORT without a length finds an empty
    // string in a new block.
    block.bytes.reset(static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(size), 1)));
    // Tested before the block is entered, so a failed allocation leaves no entry behind.
    if (!block.bytes) raise_error(interp, 5, 0);
    st.blocks.emplace(static_cast<std::uint32_t>(at), std::move(block));
    std::uint64_t next = (at + static_cast<std::uint64_t>(size) + kBlockGap + 15) & ~std::uint64_t{15};
    // A block placed in an earlier gap must not pull the mark back, or the next block could land
    // on a live one.
    if (next > st.next_address) st.next_address = next;
    return address_string(interp, static_cast<std::uint32_t>(at));
}

StrPtr bif_freespace(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 2);
    // Without an address nothing is freed and the result is -1.
    if (args.view(1).empty()) return bif_int_string(interp, -1);
    std::uint32_t address = address_arg(interp, args, 1);
    auto& blocks = state(interp).blocks;
    // Only the exact start address that GETSPACE returned will do; an address inside a block is an
    // error.
    auto it = blocks.find(address);
    if (it == blocks.end()) raise_error(interp, 40, 0);
    // Erasing the entry also frees its bytes.
    blocks.erase(it);
    return str_make(interp, "", 0);
}

StrPtr bif_import(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 2);
    std::uint32_t address = address_arg(interp, args, 1);
    std::uint32_t off = 0;
    if (args.has(2)) {
        std::int32_t length = bif_positive(interp, args, 2, 11);
        MemoryBlock& b = block_at(interp, address, static_cast<std::uint64_t>(length), &off);
        return str_make(interp, reinterpret_cast<const char*>(b.bytes.get() + off), length);
    }
    // Without a length the address itself must still lie in a block, hence the check for one byte.
    MemoryBlock& b = block_at(interp, address, 1, &off);
    const unsigned char* p = b.bytes.get() + off;
    std::size_t room = b.size - off;
    // The search for the zero byte stops at the block's end; if there is none, the rest of the
    // block is the result.
    const void* nul = std::memchr(p, 0, room);
    std::size_t n = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : room;
    return str_make(interp, reinterpret_cast<const char*>(p), static_cast<std::int64_t>(n));
}

StrPtr bif_export(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 1, 4);
    return bif_int_string(interp, export_bytes(interp, args, nullptr));
}

StrPtr bif_storage(Interpreter& interp, const ArgumentList& args) {
    bif_check_count(interp, args, 0, 4);
    if (args.view(1).empty()) return bif_int_string(interp, -1);
    // Comes after the form without an address, so that one still returns -1 in safe mode.
    if (interp.restricted) raise_error(interp, 95, 1, {args.name});
    StrPtr old;
    export_bytes(interp, args, &old);
    // The previous contents are the result, with the same length as the range just written.
    return old;
}
