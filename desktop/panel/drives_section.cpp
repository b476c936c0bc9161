// The rows of each drive: its heading, speed, load, "Remove drive" and note, each a builder of
// its own.
#include "desktop/panel/drives_section.h"

#include <QLabel>
#include <cmath>

#include "core/document/drives.h"
#include "core/document/field_edits.h"
#include "core/mesh/forms.h"
#include "core/solver/loads.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

using document::Document;
using document::Drive;

// Builds an edit key such as "drive:3:rpm" for drive id 3, so each field of each drive gets its
// own key.
std::string driveKey(const Drive& drive, std::string_view field) {
    return joined({"drive:", std::to_string(drive.id.value), ":", field});
}

// Searches the drives one by one for the id and returns null when none matches, for example after
// the drive was removed. The non-const twin below serves edits.
const Drive* driveIn(const Document& doc, DriveId id) {
    for (const Drive& drive : doc.drives)
        if (drive.id == id) return &drive;
    return nullptr;
}

Drive* driveIn(Document& doc, DriveId id) {
    for (Drive& drive : doc.drives)
        if (drive.id == id) return &drive;
    return nullptr;
}

// The heading of drive d when there are several.
QString driveHeading(const Document& doc, std::size_t index) {
    // index must be within doc.drives.
    const Drive& drive = doc.drives[index];
    const document::Object* object = document::findObject(doc, drive.target.objectId);
    const QString d = QString::number(index + 1);
    const QString id = QString::number(drive.target.objectId.value);
    // Drive 1 names the driver and its object's type, while later drives name the target member.
    // For example, index 1 on object 7 gives "Drive 2: #7 " followed by the member name. A missing
    // object or member leaves that part empty.
    if (index == 0)
        return QStringLiteral("Drive %1: driver #%2 %3")
            .arg(d, id, object ? qs(document::typeName(document::kindOf(*object))) : QString());
    return QStringLiteral("Drive %1: #%2 %3")
        .arg(d, id,
             drive.target.member ? qs(document::memberName(*drive.target.member)) : QString());
}

}  // namespace

DrivesSection::DrivesSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {}

void DrivesSection::rebuild() {
    clear();
    const Document& doc = state_.document();
    // One block per drive in document order, so a block's index is its drive's index.
    for (std::size_t i = 0; i < doc.drives.size(); ++i) addDrive(i);
}

void DrivesSection::addDrive(std::size_t index) {
    const Document& doc = state_.document();
    // The heading appears only with two or more drives; a single drive's rows stand alone.
    if (doc.drives.size() > 1) addHeading(driveHeading(doc, index));
    addSpeedRow(index);
    addLoadRow(index);
    // Drive 1 never gets a remove button here.
    if (index > 0) addRemoveDriveButton(index);
    addDriveNote(index);
}

// Speed, with Shift on drive 1 meant for the selected object.
void DrivesSection::addSpeedRow(std::size_t index) {
    // The row captures the drive's id, not the reference, so every read and write looks the drive
    // up again and copes with it being gone.
    const Drive& drive = state_.document().drives[index];
    const DriveId id = drive.id;
    AppState* state = &state_;
    QuantitySpec speed{
        .label = QStringLiteral("Speed:"),
        .rules = {.quantity = units::Quantity::Speed,
                  .drag = DragRange{.min = -60, .max = 60, .snap = 0.1}},
        .get =
            [state, id] {
                const Drive* d = driveIn(state->document(), id);
                return d ? d->rpm : kNoNumber;
            },
        .set =
            [state, id, index, key = driveKey(drive, "rpm")](double rpm, bool shift) {
                // The selected part turns at k × drive 1; k is 0 when it does not turn with it.
                double k = 1;
                // Only Shift on drive 1 with a selection changes k; otherwise k stays 1 and rpm is
                // passed on as given. A selected object missing from the kinematics, or one
                // without rot, gives k = 0.
                if (shift && index == 0 && state->document().selectedId) {
                    const auto* s =
                        solver::stateOf(state->kinematics(), *state->document().selectedId);
                    k = s && s->rot ? solver::coefficient(*s->rot, 0) : 0;
                }
                state->edit(key, [&](Document& doc) { document::setDriveSpeed(doc, id, rpm, k); });
            },
        .buttons = {{QStringLiteral("Rev"), QStringLiteral("Reverse the direction"),
                     [state, id, key = driveKey(drive, "rev")] {
                         state->edit(key, [&](Document& doc) {
                             // Rev negates the stored rpm, so 12 becomes -12, under its own edit
                             // key.
                             if (Drive* d = driveIn(doc, id)) d->rpm = -d->rpm;
                         });
                     }}},
        .title = QStringLiteral("Shift+Enter: set the RPM of the selected object"),
    };
    limitTo(speed.rules, document::Field::Rpm);
    addQuantity(std::move(speed));
}

// The torque/power choice, laid out inside the load field and refreshed with the rows.
RadioGroup* DrivesSection::addLoadModeChoice(std::size_t index) {
    const Drive& drive = state_.document().drives[index];
    const DriveId id = drive.id;
    AppState* state = &state_;
    auto* mode = new RadioGroup(
        {}, {{"torque", QStringLiteral("Torque")}, {"power", QStringLiteral("Power")}},
        [state, id] {
            const Drive* d = driveIn(state->document(), id);
            // A missing drive reads as torque.
            return std::string(d ? document::toString(d->load.mode) : "torque");
        },
        [state, id, key = driveKey(drive, "loadmode")](const std::string& value) {
            state->edit(key, [&](Document& doc) {
                // An unknown value falls back to torque.
                if (Drive* d = driveIn(doc, id))
                    d->load.mode = document::fromString<document::LoadMode>(value).value_or(
                        document::LoadMode::Torque);
            });
        });
    mode->setFixedWidth(118);
    // Kept in fields_ rather than added as a row of its own. It is refreshed with the other
    // fields, while the load row places it as its lead.
    fields_.push_back(mode);
    return mode;
}

// Load: the torque/power choice, then drive 1's load or what drive 1 asks of a member.
void DrivesSection::addLoadRow(std::size_t index) {
    RadioGroup* mode = addLoadModeChoice(index);
    const Drive& drive = state_.document().drives[index];
    const DriveId id = drive.id;
    AppState* state = &state_;
    // The quantity, power or torque, is fixed from the mode at build time. The field's unit
    // follows a mode change only after a rebuild.
    const bool power = drive.load.mode == document::LoadMode::Power;
    QuantitySpec load{
        .label = QStringLiteral("Load:"),
        .rules = {.quantity = power ? units::Quantity::Power : units::Quantity::Torque},
        .lead = {mode},
        .noSteps = true,
    };
    // Only drive 1's load is entered by the user. Later drives show what the solver requires of
    // them.
    if (index == 0) {
        load.get = [state, id] {
            const Drive* d = driveIn(state->document(), id);
            return d ? d->load.value : kNoNumber;
        };
        load.set = [state, id, key = driveKey(drive, "load")](double value, bool) {
            state->edit(key, [&](Document& doc) {
                if (Drive* d = driveIn(doc, id)) d->load.value = value;
            });
        };
        limitTo(load.rules, document::Field::LoadValue);
    } else {
        load.readOnly = true;
        load.title = QStringLiteral(
            "Worked out from Drive 1: the member torques of a planetary set are coupled");
        load.get = [state, index, power] {
            const auto& drives = state->loads().drives;
            // Reads the solver's drives by index. An index past the end of that list, or a drive
            // with no requirement, shows 0.
            if (index >= drives.size() || !drives[index].required) return 0.0;
            const auto& required = *drives[index].required;
            // Shown as a magnitude: a required torque of -2.5 shows as 2.5.
            return std::fabs(power ? required.power : required.torque);
        };
    }
    addQuantity(std::move(load));
}

void DrivesSection::addRemoveDriveButton(std::size_t index) {
    const DriveId id = state_.document().drives[index].id;
    AppState* state = &state_;
    addButton(QStringLiteral("Remove drive"), QStringLiteral("The member becomes fixed again"),
              [state, id] {
                  // removeDrive works by id, so the button stays tied to its drive even if the
                  // indices shift.
                  state->edit("removeDrive",
                              [&](Document& doc) { document::removeDrive(doc, id); });
              });
}

void DrivesSection::addDriveNote(std::size_t index) {
    AppState* state = &state_;
    add(new Remark(
        [state, index] {
            // Evaluated again on each refresh. When the solver has no note for this index, an
            // empty string shows.
            return solver::driveNote(state->loads(), index, state->unitContext()).value_or("");
        },
        RemarkStyle::Note, this));
}

}  // namespace dentara::ui
