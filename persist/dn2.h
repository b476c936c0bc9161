// Designs of the previous major version (DN2): its link code, found in its share links and in
// its document files, decoded in either variant (packed or comma-separated) into a record, and
// that record converted into a document of this version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "persist/read_result.h"

namespace dentara::persist {

// The 64 symbols of the previous version's packed link code, in the order of their values 0 to
// 63. The previous version's own order is not on record; this one is the URL-safe base-64
// order. A code written with another order fails the check, so it is refused, never misread.
inline constexpr std::string_view kDn2Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The symbols that the bytes of a packed code's number part stand for, two to a byte, high
// half first: digits and punctuation, "#" for a run and "E" for the end.
inline constexpr std::string_view kDn2NumberSymbols = "0123456789,.-#EP";

// A field of a DN2 code longer than this is refused as no number: the previous version wrote
// numbers of some twenty characters at most.
inline constexpr std::size_t kMaxDn2FieldLength = 100;

// The header of a DN2 design. `motorX`, `motorY`, `rot` and `animation` are read and not used.
struct Dn2Header {
    double selected = 0;  // id of the selected object
    double dpi = 0;       // the old drawing scale, pixels per inch
    double unit = 0;      // 1 imperial, anything else metric
    double motorX = 0;    // mm
    double motorY = 0;    // mm
    double rot = 0;
    double rpm = 0;         // drive speed
    double visibility = 0;  // 0 all, 1 same layer, 2 object
    bool animation = false;
    friend bool operator==(const Dn2Header&, const Dn2Header&) = default;
};

// One DN2 object, every kind's fields in one record; a field the kind lacks stays 0. Counts,
// ids and codes are kept as the numbers they were written as.
struct Dn2Object {
    int type = 1;  // 1 gear, 2 internal gear, 3 rack, 4 belt wheel set, 5 chain wheel set,
                   // 6 planetary set
    double id = 0;
    double parentId = -1;        // negative: none
    std::string name;            // UTF-8 (each code 0 to 255 of the packed code is one character)
    double connectionType = 0;   // 1 mesh, anything else axle
    double connectionAngle = 0;  // degrees
    double N = 0;                // teeth: gear, internal gear, rack
    double PA = 0;               // pressure angle, degrees: gears, rack, planetary set
    double P = 0;     // teeth per mm of pitch diameter (1 / module); a chain's pitch in mm
    double hole = 0;  // bore diameter, mm, 0 none: gear, internal gear
    double spokes = 0, spokem = 0, spokew = 0;  // read and not used
    double PD = 0, SD = 0;                      // belt wheel diameters, mm
    double distance = 0;                        // wheel distance of chain and belt sets, mm
    double PN = 0, SN = 0;  // chain: primary and secondary teeth; planetary: planet, sun teeth
    double RN = 0;          // ring teeth
    double numPlanets = 0;
    // Planetary members by index (0 sun, 1 carrier, 2 ring).
    double fixed = 0, parentConnected = 0, childsConnected = 0;
    friend bool operator==(const Dn2Object&, const Dn2Object&) = default;
};

struct Dn2Record {
    Dn2Header header;
    std::vector<Dn2Object> objects;  // in the order of the code
    friend bool operator==(const Dn2Record&, const Dn2Record&) = default;
};

// The packed variant's bytes: the symbols unpacked (six bits each, least significant first),
// un-chained and checked (checksum in bytes 1 and 2, format version 1 in byte 3). Refused: a
// symbol outside kDn2Alphabet, a single symbol left over, a failed check, another version.
ReadResult<std::string> dn2PackedBytes(std::string_view code);

// The record held by checked packed bytes: the names from byte 4 on, then the numbers. Refused:
// names or a run that end early, a header or object that ends early, a field that is no finite
// number, a kind other than 1 to 6, more objects than a design holds.
ReadResult<Dn2Record> dn2PackedRecord(std::string_view bytes);

// The packed variant: dn2PackedBytes, then dn2PackedRecord.
ReadResult<Dn2Record> decodePackedDn2(std::string_view code);

// The comma-separated variant. Its last field is a check value that cannot be recomputed here,
// so it is only required to be a number. Refused: fewer than 12 fields, a field that is no
// finite number, objects whose fields run out.
ReadResult<Dn2Record> decodeCommaDn2(std::string_view code);

// The record as a document of this version, loaded and repaired like any other: objects that
// are no longer joined to the root are dropped. Refused when the record holds no objects or no
// object is left without a parent to be the root.
ReadResult<document::Document> convertDn2(const Dn2Record& record);

// A DN2 link code, with white space at both ends and one leading "#" ignored: a code with a
// comma is the comma-separated variant, any other the packed one; then converted. Refused also
// when longer than kMaxLinkBytes (share_link.h). Never throws.
ReadResult<document::Document> readDn2Code(std::string_view text);

// The chain preset nearest to a DN2 chain pitch (mm): 04C, 05B, 06B, 08A, 10A, 12A or 16A,
// the earlier in that order on a tie.
std::string_view dn2ChainPreset(double pitch);

}  // namespace dentara::persist
