// The sections whose rows never change: the title drawn in the stroke font, the animation
// buttons, and the document's curve precision.
#pragma once

#include <QWidget>

#include "desktop/panel/section.h"

namespace dentara::ui {

// "DENTARA 3" in the stroke font the stage writes with, in the panel's text colour.
class PanelTitle : public QWidget {
    Q_OBJECT
public:
    explicit PanelTitle(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Animation:" with Start/Stop, Freeze and Reset.
class AnimationButtons : public PanelSection {
    Q_OBJECT
public:
    explicit AnimationButtons(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;
};

// "Document" with the curve precision.
class DocumentSection : public PanelSection {
    Q_OBJECT
public:
    explicit DocumentSection(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;
};

}  // namespace dentara::ui
