// "{kind} 3D properties" of the selected object, shown in the 3-D view: the tooth form, helix
// angle, hand, groove and face width (helix changes spread over the mesh group), or for chain
// wheel sets the tooth chamfer and a hub block per wheel.
#pragma once

#include "desktop/panel/section.h"

namespace dentara::ui {

class ThreeDSection : public PanelSection {
    Q_OBJECT
public:
    explicit ThreeDSection(AppState& state, QWidget* parent = nullptr);
    void rebuild() override;

private:
    void addHelixFields(ObjectId id, bool planetary);
    void addFaceWidth(ObjectId id, QString label);
    void addChainFields(ObjectId id);
    void addHubBlock(ObjectId id, std::size_t wheel);
};

}  // namespace dentara::ui
