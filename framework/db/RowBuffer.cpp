/*
 * Packs one row of a SQLite result, or of a vector of values, into one byte buffer and reads
 * single columns back from it. fromStatement and fromValues each sort their columns into parallel
 * arrays of storage class, text view, integer and real, then build sizes the buffer, picks the
 * offset width and copies every value in. The readers find a column through its offset, read its
 * type byte, then copy the payload out with memcpy, since offsets carry no alignment.
 */
#include "framework/db/RowBuffer.h"

#include <sqlite3.h>

#include <cstring>

namespace db {

// Layout: byte 0 holds the width of an offset (2 or 4 bytes); then columns + 1
// offsets, each the start of a value; a value is its type byte and its payload
// (8 bytes for numbers, the text's bytes up to the next offset).

std::uint32_t PackedRow::offset(int col) const {
    // Offsets start after the width byte; column c's offset is at 1 + width * c.
    const std::uint8_t* p = data_.get() + 1;
    if (data_[0] == 2) {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * col, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, p + 4 * col, 4);
    return v;
}

std::string_view PackedRow::text(int col) const {
    std::uint32_t a = offset(col), b = offset(col + 1);
    // The text runs from after the type byte to the next value's offset; the last column's end is
    // the extra offset, which equals the buffer's size.
    return {reinterpret_cast<const char*>(data_.get() + a + 1), b - a - 1};
}

std::int64_t PackedRow::integer(int col) const {
    std::int64_t v;
    std::memcpy(&v, data_.get() + offset(col) + 1, 8);
    return v;
}

double PackedRow::real(int col) const {
    double v;
    std::memcpy(&v, data_.get() + offset(col) + 1, 8);
    return v;
}

Value PackedRow::value(int col) const {
    switch (type(col)) {
        case Integer:
            return integer(col);
        case Real:
            return real(col);
        case Text:
            return std::string(text(col));
        default:
            return std::monostate{};
    }
}

std::string_view PackedRow::textOf(int col, std::string& scratch) const {
    switch (type(col)) {
        case Text:
            return text(col);
        case Integer:
            // The view then points into scratch, so the caller must keep scratch alive and
            // unchanged while using it; NULL gives an empty view.
            scratch = valueToText(integer(col));
            return scratch;
        case Real:
            scratch = formatNumber(real(col));
            return scratch;
        default:
            return {};
    }
}

PackedRow PackedRow::build(int columns, const Type* types, const std::string_view* texts,
                           const std::int64_t* ints, const double* reals) {
    // Each value takes one type byte, plus 8 bytes for numbers or the text's length; NULL has only
    // the type byte.
    size_t payload = 0;
    for (int c = 0; c < columns; ++c) {
        payload += 1;
        if (types[c] == Integer || types[c] == Real)
            payload += 8;
        else if (types[c] == Text)
            payload += texts[c].size();
    }
    const size_t n = static_cast<size_t>(columns) + 1;
    // Two-byte offsets only when the whole buffer fits 16 bits, so every offset, the final one
    // included, fits. Example: Integer 5 and Text "ab" give payload 9 + 3 = 12, n = 3, size 1 + 6
    // + 12 = 19, so width 2, header 7, offsets 7, 16, 19.
    std::uint8_t width = (1 + 2 * n + payload) <= 0xFFFF ? 2 : 4;
    size_t header = 1 + width * n;
    PackedRow row;
    // Left uninitialised because the loop below writes every byte: each offset, each type byte and
    // each payload.
    row.data_ = std::make_unique_for_overwrite<std::uint8_t[]>(header + payload);
    std::uint8_t* d = row.data_.get();
    d[0] = width;
    std::uint32_t pos = static_cast<std::uint32_t>(header);
    for (int c = 0; c <= columns; ++c) {
        if (width == 2) {
            std::uint16_t v = static_cast<std::uint16_t>(pos);
            std::memcpy(d + 1 + 2 * c, &v, 2);
        } else {
            std::memcpy(d + 1 + 4 * c, &pos, 4);
        }
        // The columns + 1 pass writes only the closing offset, with no value after it.
        if (c == columns) break;
        d[pos++] = types[c];
        switch (types[c]) {
            case Integer:
                std::memcpy(d + pos, &ints[c], 8);
                pos += 8;
                break;
            case Real:
                std::memcpy(d + pos, &reals[c], 8);
                pos += 8;
                break;
            case Text:
                if (!texts[c].empty()) std::memcpy(d + pos, texts[c].data(), texts[c].size());
                pos += static_cast<std::uint32_t>(texts[c].size());
                break;
            default:
                break;
        }
    }
    return row;
}

namespace {
// Up to this many columns the scratch arrays live on the stack; wider rows fall back to one heap
// array each.
constexpr int kStackColumns = 128;

template <typename T>
struct Scratch {
    T local[kStackColumns];
    std::unique_ptr<T[]> heap;
    T* get(int n) {
        if (n <= kStackColumns) return local;
        heap = std::make_unique<T[]>(n);
        return heap.get();
    }
};
}  // namespace

PackedRow PackedRow::fromStatement(sqlite3_stmt* stmt, int columns) {
    Scratch<Type> t;
    Scratch<std::string_view> s;
    Scratch<std::int64_t> i;
    Scratch<double> r;
    Type* types = t.get(columns);
    std::string_view* texts = s.get(columns);
    std::int64_t* ints = i.get(columns);
    double* reals = r.get(columns);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                types[c] = Integer;
                ints[c] = sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                types[c] = Real;
                reals[c] = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                types[c] = Null;
                break;
            // Any other storage class, blobs included, is stored as Text, read through
            // sqlite3_column_text; its bytes are counted after the text is fetched, and a null
            // pointer becomes an empty text.
            default: {
                types[c] = Text;
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                texts[c] = std::string_view(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                break;
            }
        }
    }
    // The views still point into the statement's own buffers, so the row must be built before the
    // statement steps again; build copies the bytes.
    return build(columns, types, texts, ints, reals);
}

PackedRow PackedRow::fromValues(const std::vector<Value>& values) {
    const int columns = static_cast<int>(values.size());
    Scratch<Type> t;
    Scratch<std::string_view> s;
    Scratch<std::int64_t> i;
    Scratch<double> r;
    Type* types = t.get(columns);
    std::string_view* texts = s.get(columns);
    std::int64_t* ints = i.get(columns);
    double* reals = r.get(columns);
    for (int c = 0; c < columns; ++c) {
        std::visit(Overloaded{[&](std::monostate) { types[c] = Null; },
                              [&](std::int64_t v) {
                                  types[c] = Integer;
                                  ints[c] = v;
                              },
                              [&](double v) {
                                  types[c] = Real;
                                  reals[c] = v;
                              },
                              [&](const std::string& v) {
                                  types[c] = Text;
                                  // The view points into values, which outlives the build call
                                  // below.
                                  texts[c] = v;
                              }},
                   values[c]);
    }
    return build(columns, types, texts, ints, reals);
}

}  // namespace db
