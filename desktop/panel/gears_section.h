// The "Gears:" block: Add New, Remove and Clear, the parts list, the visibility row and the kind
// buttons. Its rows never change, only their states, so it is built once.
#pragma once

#include <QPushButton>
#include <array>

#include "desktop/panel/parts_list.h"
#include "desktop/panel/section.h"

namespace dentara::ui {

class GearsSection : public PanelSection {
    Q_OBJECT
public:
    explicit GearsSection(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;
    void refresh() override;

    QPushButton* addNew() const { return addNew_; }
    QPushButton* remove() const { return remove_; }
    QPushButton* kindButton(document::Kind kind) const {
        return kinds_[static_cast<std::size_t>(kind)];
    }
    PartsList* parts() const { return parts_; }

private:
    QPushButton* addNew_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
    QWidget* kindRow_ = nullptr;
    Field* visibility_ = nullptr;
    PartsList* parts_ = nullptr;
    std::array<QPushButton*, document::kKinds.size()> kinds_{};
    QColor iconColour_;
};

}  // namespace dentara::ui
