// The new document, view settings across document replacement, tree queries and value copies.
#include "core/document/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dentara::document {
namespace {

// Builds the object with newObject and then sets its parent and connection without checking that
// the parent exists, which is how smallTree makes the orphan 8.
Object childOf(ObjectId parent, ObjectId id, Kind kind, Connection connection) {
    Object object = newObject(kind, id);
    object.parentId = parent;
    object.connection = connection;
    return object;
}

// Keeps the order the query returned, so comparing with an expected vector also checks ordering.
std::vector<int> idsOf(const std::vector<const Object*>& objects) {
    std::vector<int> ids;
    for (const Object* object : objects) ids.push_back(object->id.value);
    return ids;
}

// Pins every member of the new document: ids start at 1, so the first added object gets 2 and the
// first added drive gets 2.
TEST(DocumentDefaults, NewDocumentHoldsOneDrivenSpurGear) {
    const Document doc = defaultDocument();
    EXPECT_EQ(doc.version, 1);
    EXPECT_EQ(doc.rootId, ObjectId{1});
    EXPECT_EQ(doc.nextId, ObjectId{2});
    EXPECT_EQ(doc.nextDriveId, DriveId{2});
    EXPECT_EQ(doc.selectedId, ObjectId{1});
    EXPECT_EQ(doc.view, std::nullopt);
    EXPECT_TRUE(doc.extra.empty());

    ASSERT_EQ(doc.drives.size(), 1u);
    const Drive& drive = doc.drives[0];
    EXPECT_EQ(drive.id, DriveId{1});
    EXPECT_EQ(drive.target.objectId, ObjectId{1});
    // No member means the drive turns the whole object rather than one member of a planetary set.
    EXPECT_EQ(drive.target.member, std::nullopt);
    EXPECT_EQ(drive.rpm, 6);
    EXPECT_EQ(drive.load.mode, LoadMode::Torque);
    EXPECT_EQ(drive.load.value, 1);

    ASSERT_EQ(doc.objects.size(), 1u);
    // findObject answers null for a missing id; the ASSERT stops the test before that pointer is
    // dereferenced.
    const Object* root = findObject(doc, doc.rootId);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->id, ObjectId{1});
    EXPECT_EQ(kindOf(*root), Kind::Gear);
    EXPECT_EQ(root->parentId, std::nullopt);
    EXPECT_EQ(root->connection, std::nullopt);
    EXPECT_EQ(root->x, 0.0);
    EXPECT_EQ(root->y, 0.0);
    // The label is N followed by the tooth count, as the undo test below shows by turning 40 teeth
    // into "N40".
    EXPECT_EQ(shortLabel(*root), "N15");
    EXPECT_EQ(moduleOf(*root), 2);
    // Apart from its position, the root is exactly what newObject makes.
    Object placed = newObject(Kind::Gear, ObjectId{1});
    placed.x = 0;
    placed.y = 0;
    // Comparing whole objects means any member that newObject sets differently from the root would
    // fail here.
    EXPECT_EQ(*root, placed);
}

TEST(DocumentDefaults, SettingsOfANewDocument) {
    const Settings s = defaultDocument().settings;
    EXPECT_EQ(s.unitSystem, UnitSystem::Metric);
    EXPECT_EQ(s.scale, 4);
    EXPECT_EQ(s.theme, Theme::Blueprint);
    EXPECT_TRUE(s.grid);
    EXPECT_TRUE(s.guides);
    EXPECT_TRUE(s.labels);
    EXPECT_TRUE(s.centerMarks);
    EXPECT_FALSE(s.curveTypes);
    EXPECT_FALSE(s.bezierNodes);
    EXPECT_FALSE(s.lineOfAction);
    EXPECT_TRUE(s.lostMotion);
    EXPECT_EQ(s.visibility, Visibility::All);
    EXPECT_EQ(s.projection, Projection::Axonometric);
    // Exact comparison works because the default and the literal are the same double.
    EXPECT_EQ(s.curveTolerance, 0.002);
    EXPECT_TRUE(s.extra.empty());
}

// An undo step replaces the document; the user's current way of looking at it stays.
TEST(DocumentViewSettings, UndoStepKeepsCurrentViewSettings) {
    const Document current = defaultDocument();
    Document step = defaultDocument();
    step.settings.theme = Theme::Dark;
    step.settings.grid = false;
    step.settings.lostMotion = false;
    // Throws if object 1 is missing or its params are not GearParams; the tooth change stands for
    // an edit of the design itself.
    std::get<GearParams>(step.objects.at(ObjectId{1}).params).N = 40;

    // The first argument supplies the document, the second only the view settings: the result
    // keeps step's 40 teeth and current's theme, grid and lost motion.
    const Document restored = copyViewSettings(step, current);
    EXPECT_EQ(restored.settings.theme, Theme::Blueprint);
    EXPECT_TRUE(restored.settings.grid);
    EXPECT_TRUE(restored.settings.lostMotion);
    EXPECT_EQ(shortLabel(restored.objects.at(ObjectId{1})), "N40");
}

// Every view setting comes from the source; the design settings, the target's unknown setting
// members and everything outside the settings stay the target's.
TEST(DocumentViewSettings, CopiesTheElevenViewSettingsAndNothingElse) {
    Document source = defaultDocument();
    Settings& view = source.settings;
    view.theme = Theme::Light;
    view.visibility = Visibility::Level;
    view.grid = false;
    view.guides = false;
    view.labels = false;
    view.centerMarks = false;
    view.curveTypes = true;
    view.bezierNodes = true;
    view.lineOfAction = true;
    view.lostMotion = false;
    view.projection = Projection::Perspective;
    view.unitSystem = UnitSystem::Imperial;
    view.scale = 9;
    view.curveTolerance = 0.01;
    view.extra = {{"sourceOnly", "1"}};
    // Changing the selection on the source shows that nothing outside the settings travels.
    source.selectedId = std::nullopt;

    Document target = defaultDocument();
    target.settings.extra = {{"targetOnly", "true"}};
    std::get<GearParams>(target.objects.at(ObjectId{1}).params).N = 33;

    // Start from target, take the source's whole settings, then put back the target's unit system,
    // scale, curve tolerance and unknown members; what remains from the source is exactly the view
    // settings.
    Document expected = target;
    expected.settings = source.settings;
    expected.settings.unitSystem = target.settings.unitSystem;
    expected.settings.scale = target.settings.scale;
    expected.settings.curveTolerance = target.settings.curveTolerance;
    expected.settings.extra = target.settings.extra;

    EXPECT_EQ(copyViewSettings(target, source), expected);
    // Counting the keys ties this test to the list: adding a view setting fails here until the
    // expectation above is updated too.
    EXPECT_EQ(kViewSettingKeys.size(), 11u);
}

// 1 ─┬─ 3 ─┬─ 2
//    │     └─ 5
//    ├─ 4
//    └─ 7          and 8, whose parent 42 does not exist
Document smallTree() {
    // The default document already holds root 1; none of the linked ids collide with it, so every
    // emplace inserts.
    Document doc = defaultDocument();
    // {parent, id}, out of id order on purpose.
    const std::pair<int, int> links[] = {{1, 7}, {3, 5}, {1, 4}, {1, 3}, {3, 2}, {42, 8}};
    for (auto [parent, id] : links)
        doc.objects.emplace(ObjectId{id},
                            childOf(ObjectId{parent}, ObjectId{id}, Kind::Gear, Connection::Mesh));
    // One past the largest id, so a later add cannot reuse 8.
    doc.nextId = ObjectId{9};
    return doc;
}

// Children are found by their parentId, not by the parent's existence: 42 is no object yet returns
// 8, and an unknown 99 returns nothing.
TEST(DocumentTree, ChildrenInAscendingId) {
    const Document doc = smallTree();
    struct Case {
        int id;
        std::vector<int> children;
    };
    const Case cases[] = {
        {1, {3, 4, 7}}, {3, {2, 5}}, {7, {}}, {8, {}}, {42, {8}}, {99, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto children = childrenOf(doc, ObjectId{c.id});
        EXPECT_EQ(idsOf(children), c.children);
        // Each child pointer is the document's own object, the same address findObject gives, not
        // a copy.
        for (const Object* child : children) EXPECT_EQ(child, findObject(doc, child->id));
    }
}

TEST(DocumentTree, ParentOf) {
    const Document doc = smallTree();
    struct Case {
        std::string name;
        int id;
        std::optional<int> parent;
    };
    const Case cases[] = {
        {"root", 1, std::nullopt},
        {"child of the root", 4, 1},
        {"grandchild", 5, 3},
        {"no such object", 99, std::nullopt},
        {"parent id names no object", 8, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For 8, the parent id 42 names nothing, so the lookup gives null just as for the root.
        const Object* parent = parentOf(doc, ObjectId{c.id});
        if (!c.parent) {
            EXPECT_EQ(parent, nullptr);
        } else {
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->id, ObjectId{*c.parent});
        }
    }
}

// Undo keeps whole copies of the document, so a copy must share nothing with its original, and
// equality must see every member, unknown file members included.
TEST(DocumentModel, CopiesShareNothingAndEqualitySeesEveryMember) {
    // A chain child and a 3-D view make nested members exist (a vector of wheels inside a variant,
    // an optional camera) so the cases can reach them.
    Document original = defaultDocument();
    Object chain = childOf(ObjectId{1}, ObjectId{2}, Kind::Chain, Connection::Axle);
    original.objects.emplace(chain.id, chain);
    original.nextId = ObjectId{3};
    original.view = View{.mode = ViewMode::ThreeD, .v2 = {}, .v3 = View3d{}};
    // Snapshot used to detect any edit of a copy leaking into the original.
    const Document baseline = original;

    struct Case {
        std::string name;
        std::function<void(Document&)> edit;
    };
    const Case cases[] = {
        {"gear bore",
         [](Document& d) { std::get<GearParams>(d.objects.at(ObjectId{1}).params).hole.d = 9; }},
        {"chain wheel hub",
         [](Document& d) {
             // Reaches into the second wheel of the chain set's wheel list, an element nested
             // inside the params variant.
             std::get<ChainParams>(d.objects.at(ObjectId{2}).params).wheels[1].hub.side =
                 HubSide::Both;
         }},
        {"helix gap", [](Document& d) { helixOf(d.objects.at(ObjectId{1})).gap = 1.5; }},
        {"object name", [](Document& d) { d.objects.at(ObjectId{2}).name = "idler"; }},
        {"unknown object member",
         [](Document& d) { setUnknown(d.objects.at(ObjectId{1}).extra, "note", R"("x")"); }},
        {"unknown setting", [](Document& d) { setUnknown(d.settings.extra, "zoomStep", "2"); }},
        {"unknown top-level member",
         [](Document& d) { setUnknown(d.extra, "illustrations", "[1,2]"); }},
        {"unknown drive member",
         [](Document& d) { setUnknown(d.drives[0].extra, "label", R"("main")"); }},
        {"drive load", [](Document& d) { d.drives[0].load.mode = LoadMode::Power; }},
        {"3-D camera distance", [](Document& d) { d.view->v3->d = 250; }},
        {"selection", [](Document& d) { d.selectedId = std::nullopt; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy; the copy must then differ from the original, and the
        // original must still equal the snapshot.
        Document copy = original;
        c.edit(copy);
        EXPECT_NE(copy, original);
        EXPECT_EQ(original, baseline);
    }
}

// Values are kept as raw JSON text; replacing "b" keeps its first position, while the new key "a"
// goes after it.
TEST(UnknownMembers, SetReplacesInPlaceAndAddsNewKeysLast) {
    UnknownMembers members;
    setUnknown(members, "b", "1");
    setUnknown(members, "a", "[]");
    setUnknown(members, "b", R"("x")");
    EXPECT_EQ(members, (UnknownMembers{{"b", R"("x")"}, {"a", "[]"}}));
    ASSERT_TRUE(findUnknown(members, "a"));
    EXPECT_EQ(findUnknown(members, "a")->json, "[]");
    // A missing key gives an empty result rather than an error.
    EXPECT_FALSE(findUnknown(members, "c"));
}

}  // namespace
}  // namespace dentara::document
