// The property panel: the column beside the stage where the whole design is edited. It reads
// the application state and writes through its edit cycle. The sections of the selected object
// and the drives are built anew only when the panel signature changes, so that typing in a
// field never loses its focus; after every change every row refreshes.
#pragma once

#include <QScrollArea>
#include <optional>
#include <string>

#include "core/document/document.h"
#include "desktop/state/app_change.h"

class QPushButton;

namespace dentara::ui {

class AppState;
class ConnectionSection;
class DrivesSection;
class GearsSection;
class HolesSection;
class KindSection;
class PanelSection;
class QuantityField;
class ThreeDSection;
class FadeEdge;

class PropertyPanel : public QScrollArea {
    Q_OBJECT
public:
    explicit PropertyPanel(AppState& state, QWidget* parent = nullptr);

    // Rebuilds the drives and the selected object's sections when the signature changed (or
    // when forced), then refreshes.
    void render(bool force = false);
    // Refreshes every row, the kind buttons, Remove and the fades.
    void refreshAll();

    // For tests and benchmarks: how many times the sections were built.
    int builds() const { return builds_; }
    GearsSection& gears() const { return *gears_; }
    DrivesSection& drives() const { return *drives_; }
    ConnectionSection& connection() const { return *connection_; }
    KindSection& kind() const { return *kind_; }
    HolesSection& holes() const { return *holes_; }
    ThreeDSection& threeD() const { return *threeD_; }
    // The quantity field whose label is `label` among the shown sections, or null.
    QuantityField* quantity(const QString& label, int nth = 0) const;
    QPushButton* button(const QString& text, int nth = 0) const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void changed(ChangeSet what);
    void restyle();
    void placeFades();

    AppState& state_;
    QWidget* content_;
    DrivesSection* drives_;
    GearsSection* gears_;
    ConnectionSection* connection_;
    KindSection* kind_;
    HolesSection* holes_;
    ThreeDSection* threeD_;
    PanelSection* document_;
    FadeEdge* topFade_;
    FadeEdge* bottomFade_;
    std::string signature_;
    std::string drivesSignature_;
    int builds_ = 0;
    bool restyling_ = false;
    bool restylePending_ = false;
    std::optional<document::Theme> theme_;  // the theme the panel was last styled for
};

}  // namespace dentara::ui
