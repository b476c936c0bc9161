// "Holes & shaft joints" of the selected object: a hole editor for each bore and a screw editor
// for each bolt circle, by kind. Each editor works on a copy of its record and writes the whole
// record back under its own undo key.
#pragma once

#include <functional>
#include <optional>

#include "core/catalogues/holes.h"
#include "desktop/panel/section.h"
#include "desktop/rules/panel_rules.h"

namespace dentara::ui {

// Where one record lives in a document, for reading and for writing.
template <class R>
struct RecordRef {
    std::function<const R*(const document::Document&)> read;
    std::function<R*(document::Document&)> write;
};

class HolesSection : public PanelSection {
    Q_OBJECT
public:
    explicit HolesSection(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;

private:
    // The editors of each kind: a chain or belt set's `chain` tells which of the two it is.
    void addGearHoles(ObjectId id);
    void addInternalHoles(ObjectId id);
    void addPlanetaryHoles(ObjectId id);
    void addWheelSetHoles(ObjectId id, std::size_t wheel, bool chain);

    // The type, then the rows the type takes.
    void addHoleEditor(ObjectId id, const QString& title, RecordRef<document::Hole> ref);
    struct HoleEdit;
    HoleEdit holeEdit(ObjectId id, const QString& title, RecordRef<document::Hole> ref);
    void addHoleTypeRow(const HoleEdit& edit);
    // A length field on one entry of the hole; `get` gives what it shows while it is absent.
    void addHoleLengthRow(const HoleEdit& edit, QString label,
                          std::function<double(const document::Hole&)> get,
                          std::function<void(document::Hole&, double)> set,
                          std::optional<DragRange> drag, QString title = {});
    void addHoleDiameterRow(const HoleEdit& edit);
    void addFlatRow(const HoleEdit& edit, document::HoleType type);  // D or double D
    void addAcrossFlatsRow(const HoleEdit& edit);                    // hex or square
    void addNutTrapRows(const HoleEdit& edit);
    void addNutSizeRow(const HoleEdit& edit);
    void addNutCountRow(const HoleEdit& edit);
    void addHoleRotationRow(const HoleEdit& edit);
    void addKeywayNote();

    // `band` gives the free band of the moment; `holes` the hole set the geometry built for the
    // record (null when none); `hubRemark` the text under a chain wheel's fields ("" for none).
    void addScrewEditor(ObjectId id, const QString& title, RecordRef<document::Screws> ref,
                        std::function<FreeBand()> band,
                        std::function<const catalogues::HoleSet*()> holes,
                        std::function<std::string()> hubRemark = {});
};

}  // namespace dentara::ui
