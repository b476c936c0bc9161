#include "desktop/panel/property_panel.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "desktop/panel/connection_section.h"
#include "desktop/panel/drives_section.h"
#include "desktop/panel/gears_section.h"
#include "desktop/panel/holes_section.h"
#include "desktop/panel/kind_section.h"
#include "desktop/panel/static_sections.h"
#include "desktop/panel/three_d_section.h"
#include "desktop/rules/panel_rules.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

// The panel's width, px: room for a label column and a field with its steppers.
constexpr int kPanelWidth = 400;
// The edges fade fully while this much or more is left to scroll, px.
constexpr int kFadeRange = 32;

// The look of the rows, over the palette of the theme.
constexpr const char* kPanelStyle = R"(
QLabel[heading="true"] { font-weight: bold; padding-top: 8px; }
QLabel[heading="sub"] { font-weight: bold; font-style: italic; padding-top: 4px; }
QLabel[remark="note"] { font-style: italic; }
QLabel[remark="warning"] { color: #d9822b; }
QLineEdit[bad="true"] { border: 1px solid #e0902c; background: rgba(224, 144, 44, 40); }
QLineEdit[readOnlyField="true"] { color: palette(placeholder-text); }
QPushButton[joined] { padding: 3px 6px; }
QPushButton[joined]:checked { background: palette(highlight); color: palette(highlighted-text); }
QPushButton[kindButton="true"] { padding: 2px; }
QPushButton[kindButton="true"]:checked { background: palette(highlight); }
QToolButton { padding: 0px; }
)";

// What the drive rows are built from.
std::string drivesSignature(const document::Document& doc) {
    std::string s(document::toString(doc.settings.unitSystem));
    for (const document::Drive& drive : doc.drives)
        s.append("|")
            .append(std::to_string(drive.id.value))
            .append(":")
            .append(document::toString(drive.load.mode));
    return s;
}

}  // namespace

// A strip over the top or bottom edge of the viewport that fades the rows under it into the
// background while there is more to scroll that way.
class FadeEdge : public QWidget {
public:
    FadeEdge(bool top, QWidget* parent) : QWidget(parent), top_(top) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(kFadeRange);
    }
    void setStrength(double strength) {
        if (strength == strength_) return;
        strength_ = strength;
        setVisible(strength > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QColor solid = palette().color(QPalette::Window);
        solid.setAlphaF(static_cast<float>(strength_));
        QColor clear = solid;
        clear.setAlphaF(0);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, top_ ? solid : clear);
        gradient.setColorAt(1, top_ ? clear : solid);
        QPainter(this).fillRect(rect(), gradient);
    }

private:
    bool top_;
    double strength_ = -1;
};

PropertyPanel::PropertyPanel(AppState& state, QWidget* parent)
    : QScrollArea(parent), state_(state) {
    setObjectName("propertyPanel");
    setFixedWidth(kPanelWidth);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(kPanelStyle);

    content_ = new QWidget;
    content_->setAutoFillBackground(true);
    content_->setFocusPolicy(Qt::ClickFocus);  // a click beside the fields leaves them
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(10, 8, 10, 12);
    column->setSpacing(6);
    column->addWidget(new PanelTitle(content_));
    column->addWidget(new AnimationButtons(state, content_));
    drives_ = new DrivesSection(state, content_);
    gears_ = new GearsSection(state, content_);
    connection_ = new ConnectionSection(state, content_);
    kind_ = new KindSection(state, content_);
    holes_ = new HolesSection(state, content_);
    threeD_ = new ThreeDSection(state, content_);
    document_ = new DocumentSection(state, content_);
    for (QWidget* section : std::initializer_list<QWidget*>{drives_, gears_, connection_, kind_,
                                                            holes_, threeD_, document_})
        column->addWidget(section);
    column->addStretch(1);
    setWidget(content_);

    topFade_ = new FadeEdge(true, viewport());
    bottomFade_ = new FadeEdge(false, viewport());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFades(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeFades(); });
    connect(&state_, &AppState::changed, this, &PropertyPanel::changed);
    render(true);
}

void PropertyPanel::changed(ChangeSet what) {
    if ((what & Change::Settings) && state_.settings().theme != theme_) {
        theme_ = state_.settings().theme;
        restyle();
    }
    // A display frame moves the train but changes nothing the panel shows.
    if (!(what & (Change::Document | Change::Settings | Change::Selection | Change::ViewMode |
                  Change::Ready)))
        return;
    render(what & Change::ViewMode);
}

void PropertyPanel::render(bool force) {
    std::string signature = panelSignature(state_.document(), state_.viewMode());
    if (force || signature != signature_) {
        signature_ = std::move(signature);
        ++builds_;
        const document::Document& doc = state_.document();
        const bool selected = doc.selectedId && document::findObject(doc, *doc.selectedId);
        const bool threeD = state_.viewMode() == document::ViewMode::ThreeD;
        // The drive rows depend only on the drives, their load modes and the units: a new
        // selection keeps them.
        std::string drives = drivesSignature(state_.document());
        if (force || drives != drivesSignature_) {
            drivesSignature_ = std::move(drives);
            drives_->rebuild();
        }
        // Hidden sections hold no rows: the 2-D ones in 3-D and the other way round.
        for (PanelSection* section :
             std::initializer_list<PanelSection*>{connection_, kind_, holes_}) {
            if (selected && !threeD)
                section->rebuild();
            else
                section->clear();
            section->setVisible(selected && !threeD);
        }
        if (selected && threeD)
            threeD_->rebuild();
        else
            threeD_->clear();
        threeD_->setVisible(selected && threeD);
    }
    refreshAll();
}

void PropertyPanel::refreshAll() {
    drives_->refresh();
    gears_->refresh();
    for (PanelSection* section :
         std::initializer_list<PanelSection*>{connection_, kind_, holes_, threeD_})
        if (section->isVisibleTo(content_)) section->refresh();
    document_->refresh();
    placeFades();
}

QuantityField* PropertyPanel::quantity(const QString& label, int nth) const {
    for (QuantityField* field : content_->findChildren<QuantityField*>()) {
        if (!field->isVisibleTo(content_)) continue;
        const auto* text = field->findChild<QLabel*>();
        if (text && text->text() == label && nth-- == 0) return field;
    }
    return nullptr;
}

QPushButton* PropertyPanel::button(const QString& text, int nth) const {
    for (QPushButton* b : content_->findChildren<QPushButton*>())
        if (b->isVisibleTo(content_) && b->text() == text && nth-- == 0) return b;
    return nullptr;
}

void PropertyPanel::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !restyling_) restyle();
}

// The style sheet reads the palette when a widget is polished: a new theme polishes anew, and
// the kind pictures take the new text colour. Done once the new palette has reached every
// widget (a widget with a style sheet is not told of a new application palette).
void PropertyPanel::restyle() {
    if (restylePending_) return;
    restylePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            restylePending_ = false;
            restyling_ = true;
            // The panel inherits the window's palette again before the sheet reads it anew.
            setPalette(QPalette());
            setStyleSheet(kPanelStyle);
            restyling_ = false;
            refreshAll();
        },
        Qt::QueuedConnection);
}

void PropertyPanel::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeFades();
}

void PropertyPanel::placeFades() {
    const QScrollBar* bar = verticalScrollBar();
    const int width = viewport()->width();
    topFade_->setGeometry(0, 0, width, kFadeRange);
    bottomFade_->setGeometry(0, viewport()->height() - kFadeRange, width, kFadeRange);
    topFade_->setStrength(std::min(1.0, double(bar->value() - bar->minimum()) / kFadeRange));
    bottomFade_->setStrength(std::min(1.0, double(bar->maximum() - bar->value()) / kFadeRange));
    topFade_->raise();
    bottomFade_->raise();
}

}  // namespace dentara::ui
