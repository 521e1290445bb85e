// The registration of a declaration as a plain rule: its checks in their fixed order, the
// defaults written on the way, the Bucharest rule and the liquidation date, over a record and the
// few texts of the window they read. The window shows the stop's message and focuses the control
// of its column; itmdecl-cli validate reports it for every stored organisation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {
class RecordSet;
}

namespace store {

// The county name that makes a county Bucharest, compared as shown, letter case included.
inline constexpr std::string_view kBucuresti = "BUCURESTI";

// A record as the registration reads and writes it, by column name.
class RegistrationRecord {
  public:
    virtual ~RegistrationRecord() = default;
    virtual std::string text(std::string_view column) const = 0;
    // The column read as an integer; db::ConvertError for a text that is not one.
    virtual std::int64_t integer(std::string_view column) const = 0;
    virtual void setText(std::string_view column, const std::string& value) = 0;
    virtual void setInteger(std::string_view column, std::int64_t value) = 0;
};

// The current row of a record set being edited or inserted, through its fields.
class RecordSetRow : public RegistrationRecord {
  public:
    explicit RecordSetRow(db::RecordSet& rs) : rs_(rs) {}
    std::string text(std::string_view column) const override;
    std::int64_t integer(std::string_view column) const override;
    void setText(std::string_view column, const std::string& value) override;
    void setInteger(std::string_view column, std::int64_t value) override;

  private:
    db::RecordSet& rs_;
};

// What the registration reads besides the record.
struct RegistrationInputs {
    std::string county;                   // the text the organisation's county box shows
    std::string liquidatorCounty;         // the text the liquidator's county box shows
    bool liquidatorGroupEnabled = false;  // the liquidator's data can be typed
    std::string day, month, year;         // the texts of the liquidation date edits
};

// The first check that failed: its message and the column whose control takes the focus
// ("denumire" is the name button: the window opens the name composer).
struct RegistrationStop {
    std::string message;
    std::string column;
    bool operator==(const RegistrationStop&) const = default;
};

// Runs the checks in order over `record`, writing the defaults of every step it passes ("F.N.",
// "fara banca", "fara iban", the Bucharest locality, sector 0 outside Bucharest, the same for the
// liquidator). Returns the first stop, or nothing when the record may be saved. A character
// other than a digit in lcui ends it with db::ConvertError, as the fiscal code check throws it.
std::optional<RegistrationStop> checkRegistration(RegistrationRecord& record, const RegistrationInputs& inputs);

// Filled: something is left once blanks and control characters are trimmed from both ends.
bool filled(std::string_view text);

// Whether a county box showing `county` stands for Bucharest.
bool isBucharest(std::string_view county);

// The Bucharest rule for the organisation (sector, loc) or its liquidator (lsector, lloc): in
// Bucharest the sector must be 1 or more and the locality becomes "BUCURESTI"; elsewhere the
// sector becomes 0. False when the sector is missing (nothing written then).
bool applyBucharestRule(RegistrationRecord& record, std::string_view county, std::string_view sectorColumn,
                        std::string_view localityColumn);

// The date of entry into liquidation, from the texts of its day, month and year edits: each an
// integer, the year 1..9999, a day that month has in the Gregorian calendar.
bool liquidationDateValid(std::string_view day, std::string_view month, std::string_view year);

}  // namespace store
