/*
 * Builds three panel pieces: a title painted with the stroke font, and two sections whose rows
 * stay the same across rebuilds. PanelTitle lays out its text in font units, converts each stroke
 * into a painter path at a fixed scale, and strokes it in the palette's text colour.
 * AnimationButtons and DocumentSection each build their rows in rebuild, which begins with
 * clear(). Their rows call back into the shared AppState through a pointer captured when the row
 * is made.
 */
#include "desktop/panel/static_sections.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "desktop/state/app_state.h"
#include "scene/stroke_font.h"

namespace dentara::ui {

namespace {

constexpr const char* kTitle = "DENTARA 3";
// One font unit of the title, px: capitals 6 units high come out 18 px.
constexpr double kTitleScale = 3;

}  // namespace

PanelTitle::PanelTitle(QWidget* parent) : QWidget(parent) {
    // A fixed vertical policy makes the layout keep the height from sizeHint, so the title never
    // stretches.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize PanelTitle::sizeHint() const {
    // The title takes one line height at scale 3, plus 8 px. That leaves 4 px above the text (see
    // top below) and 4 px beneath it.
    return {200, static_cast<int>(scene::kFontLineHeight * kTitleScale) + 8};
}

void PanelTitle::paintEvent(QPaintEvent*) {
    const scene::TextStrokes text = scene::layoutText(kTitle, 2);
    QPainterPath path;
    // Font units have y up with the baseline at 2: flip them under the widget's top edge.
    const double top = 4 + (scene::kFontLineHeight)*kTitleScale;
    for (const Polyline& stroke : text.strokes) {
        // Skipping empty strokes keeps front() from being called on an empty polyline.
        if (stroke.empty()) continue;
        // Each point is scaled by 3 and moved 2 px right, and y is mirrored about top. For
        // example, a font point (1, 6) lands at x = 5 and y = top − 18.
        path.moveTo(2 + stroke.front().x * kTitleScale, top - stroke.front().y * kTitleScale);
        for (std::size_t i = 1; i < stroke.size(); ++i)
            path.lineTo(2 + stroke[i].x * kTitleScale, top - stroke[i].y * kTitleScale);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour comes from the palette, so the title follows the widget's text colour; 1.8 px is
    // the stroke width.
    QPen pen(palette().color(QPalette::WindowText), 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(path);
}

AnimationButtons::AnimationButtons(AppState& state, QWidget* parent) : PanelSection(state, parent) {
    // Rows are built at construction; rebuild starts with clear(), so it can run again without
    // duplicating rows.
    rebuild();
}

void AnimationButtons::rebuild() {
    clear();
    addHeading(QStringLiteral("Animation:"));
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The lambdas copy this pointer rather than the reference member, so each callback holds only
    // a pointer to the shared state.
    AppState* state = &state_;
    const std::pair<QString, std::function<void()>> actions[] = {
        {QStringLiteral("Start/Stop"), [state] { state->startStop(); }},
        {QStringLiteral("Freeze"), [state] { state->freeze(); }},
        {QStringLiteral("Reset"), [state] { state->resetAnimation(); }},
    };
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(text, row);
        // Passing this as the context ties each connection to the section's lifetime.
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    addWidget(row);
}

DocumentSection::DocumentSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {
    rebuild();
}

void DocumentSection::rebuild() {
    clear();
    addHeading(QStringLiteral("Document"));
    AppState* state = &state_;
    // Shown in µm: the tolerance is stored in mm.
    QuantitySpec precision{
        .label = QStringLiteral("Curve precision:"),
        .rules = {.view = FieldView{.to = [](double mm) { return mm * 1000; },
                                    .from = [](double um) { return um / 1000; },
                                    .unit = "µm"},
                  .drag = DragRange{.min = 0.0002, .max = 0.02, .log = true},
                  .decimals = 2},
        .get = [state] { return state->settings().curveTolerance; },
        .set =
            [state](double mm, bool) {
                // The tolerance is written through editSettings under the "curveTolerance" key;
                // the set callback ignores its bool argument.
                state->editSettings("curveTolerance",
                                    [&](document::Settings& s) { s.curveTolerance = mm; });
            },
        .title = QStringLiteral("Largest distance between the Bézier curves and the exact tooth "
                                "shape (used by the stage and every export)"),
    };
    // limitTo applies the document's own range for CurveTolerance on top of the drag range. In the
    // view, the log drag of 0.0002–0.02 mm shows as 0.2–20 µm.
    limitTo(precision.rules, document::Field::CurveTolerance);
    addQuantity(std::move(precision));
}

}  // namespace dentara::ui
