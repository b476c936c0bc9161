// "Holes & shaft joints" of the selected object: a hole editor for each bore and a screw editor
// for each bolt circle, by kind. Each editor works on a copy of its record and writes the whole
// record back under its own undo key.
#pragma once

#include <functional>

#include "core/catalogues/holes.h"
#include "desktop/rules/panel_rules.h"
#include "desktop/panel/section.h"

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
    void addHoleEditor(ObjectId id, const QString& title, RecordRef<document::Hole> ref);
    // `band` gives the free band of the moment; `holes` the hole set the geometry built for the
    // record (null when none); `hubRemark` the text under a chain wheel's fields ("" for none).
    void addScrewEditor(ObjectId id, const QString& title, RecordRef<document::Screws> ref,
                        std::function<FreeBand()> band,
                        std::function<const catalogues::HoleSet*()> holes,
                        std::function<std::string()> hubRemark = {});
};

}  // namespace dentara::ui
