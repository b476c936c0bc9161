// The numbers of a hostile-input sweep that used to come out of solve and info as JSON null:
// drive speeds of ±1e308, an axle phase of 1e308, a wheel diameter of 1e308, and a 5,000-part
// train that doubles its speed at every stage. Each gives numbers, and a value that still leaves
// the range is a warning on its part.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "persist/document_file.h"
#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using Json = nlohmann::json;
using testing::runCli;

const std::string kData = DENTARA_TEST_DATA;

// Where JSON null is a value of its own: no ratio while drive 1 stands still, no note, no lag
// for a rack, no parent of the root, no member of drive 1.
bool nullAllowed(const std::string& key) {
    for (const char* allowed : {"ratio", "note", "lag", "parentId", "member", "connection"})
        if (key == allowed) return true;
    return false;
}

// Every null in `j` sits under an allowed key; `path` names the place in failure messages.
void expectNoStrayNull(const Json& j, const std::string& path = "") {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (value.is_null())
                EXPECT_TRUE(nullAllowed(key)) << path << "/" << key;
            else
                expectNoStrayNull(value, path + "/" + key);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            EXPECT_FALSE(j[i].is_null()) << path << "/" << i;
            expectNoStrayNull(j[i], path + "/" + std::to_string(i));
        }
    }
}

// The complete test design, changed by `edit`.
std::string editedTrain(const std::function<void(Json&)>& edit) {
    Json doc = Json::parse(runCli({"format", kData + "/full_train.dn"}).out);
    edit(doc);
    return doc.dump();
}

// 5,000 gears: a 30-tooth gear drives a 15-tooth one, the next 30-tooth gear sits on its axle.
std::string doublingTrain() {
    Json doc = Json::parse(runCli({"new"}).out);
    Json& objects = doc["objects"];
    Json gear = objects["1"];
    objects["1"]["N"] = 30;
    for (int i = 2; i <= 5000; ++i) {
        gear["id"] = i;
        gear["parentId"] = i - 1;
        gear["connection"] = i % 2 == 0 ? "mesh" : "axle";
        gear["N"] = i % 2 == 0 ? 15 : 30;
        objects[std::to_string(i)] = gear;
    }
    doc["nextId"] = 5001;
    return doc.dump();
}

TEST(CliRangeLimits, SweepInputsGiveNumbers) {
    struct Case {
        const char* name;
        std::string design;
    };
    const Case cases[] = {
        {"drive at 1e308 rpm", editedTrain([](Json& d) { d["drives"][0]["rpm"] = 1e308; })},
        {"drive at -1e308 rpm", editedTrain([](Json& d) { d["drives"][0]["rpm"] = -1e308; })},
        {"second drive at 1e308 rpm", editedTrain([](Json& d) { d["drives"][1]["rpm"] = 1e308; })},
        {"axle phase 1e308", editedTrain([](Json& d) { d["objects"]["3"]["angle"] = 1e308; })},
        {"wheel diameter 1e308",
         editedTrain([](Json& d) { d["objects"]["7"]["wheels"][1]["D"] = 1e308; })},
        {"load 1e308", editedTrain([](Json& d) { d["drives"][0]["load"]["value"] = 1e308; })},
        {"5,000 doubling stages", doublingTrain()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Args& args :
             {Args{"solve", "--time", "1e9", "-"}, Args{"info", "--json", "-"}}) {
            SCOPED_TRACE(args.front());
            const testing::CliResult r = runCli(args, c.design);
            ASSERT_EQ(r.code, 0) << r.err;
            const Json j = Json::parse(r.out, nullptr, false);
            ASSERT_FALSE(j.is_discarded());
            expectNoStrayNull(j);
        }
    }
}

TEST(CliRangeLimits, TheFirstPartBeyondTheRangeIsWarned) {
    const std::string train = doublingTrain();
    const Json solved = Json::parse(runCli({"solve", "-"}, train).out);
    std::vector<std::string> warned;
    for (const auto& [id, object] : solved["objects"].items())
        if (object.contains("warnings")) warned.push_back(id);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(solved["objects"][warned.front()]["warnings"],
              Json::array({"Speed beyond the range of numbers: this part and the parts it drives "
                           "are held still"}));
    EXPECT_EQ(solved["objects"]["5000"]["speed"], 0);
    const Json info = Json::parse(runCli({"info", "--json", "-"}, train).out);
    EXPECT_EQ(info["objects"][warned.front()]["warnings"].size(), 1u);
    // Huge but finite speeds are written in the exponent form in the info box.
    const testing::CliResult text = runCli({"info", "-"}, train);
    EXPECT_NE(text.out.find("e+99 rpm"), std::string::npos);
}

}  // namespace
}  // namespace dentara::cli
