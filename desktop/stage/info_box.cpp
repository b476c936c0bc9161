/*
 * Shows the selected object's details. On each refill, the text is taken from infoBoxContent over
 * the document, geometry, kinematics, loads and units held by AppState. It is rendered as HTML
 * into a word-wrapped, selectable label inside a scroll area. The box has a fixed width, so
 * wantedHeight can give the height the caller should grant it.
 */
#include "desktop/stage/info_box.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "desktop/stage/furniture_style.h"
#include "desktop/stage/stage_theme.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

// Every document text is escaped before it goes into the HTML, so a "<" or "&" in a name shows as
// typed.
QString escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

}  // namespace

InfoBox::InfoBox(AppState& state, QWidget* parent) : QFrame(parent), state_(state) {
    setObjectName(QStringLiteral("infoBox"));
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("infoText"));
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::RichText);
    label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(label_);
    // Because the label follows the viewport's width, the text wraps instead of scrolling
    // sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->addWidget(scroll_);
    setFixedWidth(kWidth);
}

int InfoBox::wantedHeight() const {
    const QMargins margins = layout()->contentsMargins();
    // With frame width 1 the text is 290 − 12 − 8 − 2 = 268 px wide.
    const int textWidth = kWidth - margins.left() - margins.right() - 2 * frameWidth();
    // A few pixels to spare, so that a text that fits never shows a scroll bar.
    constexpr int kSlack = 8;
    // Adds the top and bottom margins of 10 px each, both frame edges and the slack to the label's
    // height at that width.
    return label_->heightForWidth(textWidth) + margins.top() + margins.bottom() + 2 * frameWidth() +
           kSlack;
}

QString InfoBox::text() const {
    return label_->text();
}

void InfoBox::refill() {
    const document::Theme theme = state_.settings().theme;
    // theme_ starts empty, so the first refill always sets the sheet. After that the sheet is set
    // again only on a theme change.
    if (theme_ != theme) {
        theme_ = theme;
        setStyleSheet(furnitureStyle(theme));
    }
    content_ = infoBoxContent(state_.document(), state_.geometry(), state_.kinematics(),
                              state_.loads(), state_.unitContext());
    const scene::ThemeColours& colours = scene::themeColours(theme);
    const QString warn = views::styleColour(colours.stage.accent);
    const QString muted = views::styleColour(colours.furniture.muted);
    QString html;
    // A remark replaces the table and the warnings entirely.
    if (!content_.remark.empty()) {
        html = QStringLiteral("<p style='color:%1'>%2</p>").arg(muted, escaped(content_.remark));
    } else {
        html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='1'>");
        for (const solver::InfoRow& row : content_.rows) {
            // A heading row spans both columns in bold with 6 px above it; its value is not shown.
            if (row.heading) {
                html += QStringLiteral(
                            "<tr><td colspan='2' style='padding-top:6px'><b>%1</b>"
                            "</td></tr>")
                            .arg(escaped(row.label));
                continue;
            }
            // Only the value of a warning row takes the accent colour; its label stays muted like
            // the others.
            const QString value = row.warn ? QStringLiteral("<span style='color:%1'>%2</span>")
                                                 .arg(warn, escaped(row.value))
                                           : escaped(row.value);
            html += QStringLiteral(
                        "<tr><td style='color:%1'>%2</td><td align='right'>%3</td>"
                        "</tr>")
                        .arg(muted, escaped(row.label), value);
        }
        html += QStringLiteral("</table>");
        // Warnings follow the table as a bulleted list in the accent colour.
        if (!content_.warnings.empty()) {
            html += QStringLiteral("<ul style='margin-left:14px; -qt-list-indent:0; color:%1'>")
                        .arg(warn);
            for (const std::string& w : content_.warnings)
                html += QStringLiteral("<li>%1</li>").arg(escaped(w));
            html += QStringLiteral("</ul>");
        }
    }
    label_->setText(html);
}

}  // namespace dentara::ui
