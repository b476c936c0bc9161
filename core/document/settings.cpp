// Copying the view settings from one settings record into another.
#include "core/document/settings.h"

namespace dentara::document {

// One assignment per entry of kViewSettingKeys, in the same order; a new view setting must be
// added to both.
Settings copyViewSettings(Settings target, const Settings& source) {
    target.theme = source.theme;
    target.visibility = source.visibility;
    target.grid = source.grid;
    target.guides = source.guides;
    target.labels = source.labels;
    target.centerMarks = source.centerMarks;
    target.curveTypes = source.curveTypes;
    target.bezierNodes = source.bezierNodes;
    target.lineOfAction = source.lineOfAction;
    target.lostMotion = source.lostMotion;
    target.projection = source.projection;
    return target;
}

}  // namespace dentara::document
