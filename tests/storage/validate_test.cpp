// The workspace check: one valid document, then tables of single edits and the message each
// must produce ("" when the edited document still passes).
#include "storage/validate.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "json/pointer.h"
#include "storage/commands.h"

namespace {

using storagetest::doc;

constexpr const char* kPass = "";
// One message stands for a whole group of defects: a flow with a numeric id, an overlong name or a
// repeated id gives kFlowInfo each time. A case therefore shows which part of the check refused
// the document, not which field.
constexpr const char* kHead = "Proje sürümü veya etkin istek alanı desteklenmiyor.";
constexpr const char* kGlobals = "Genel değişken tablosu bozuk.";
constexpr const char* kFlowList = "Akış listesi bozuk.";
constexpr const char* kFlowInfo = "Akış bilgileri bozuk.";
constexpr const char* kScope = "Akış kapsamı bozuk.";
constexpr const char* kFlowEnvironment = "Akış ortamı bozuk.";
constexpr const char* kSteps = "Akış adımları bozuk.";
constexpr const char* kStep = "Akış adımı bozuk.";
constexpr const char* kAssertions = "Akış testleri bozuk.";
constexpr const char* kTarget = "Akış test hedefi bozuk.";
constexpr const char* kRule = "Akış test kuralı bozuk.";
constexpr const char* kCollections = "Koleksiyon verisi eksik.";
constexpr const char* kCollection = "Koleksiyon bilgileri bozuk.";
constexpr const char* kEnvironments = "Ortam tablosu bozuk.";
constexpr const char* kEnvironment = "Ortam verileri bozuk.";
constexpr const char* kFolders = "Klasör tablosu bozuk.";
constexpr const char* kFolder = "Klasör verileri bozuk.";
constexpr const char* kRequests = "İstek listesi bozuk.";
constexpr const char* kRequest = "İstek alanları bozuk; mevcut dosya korunuyor.";
constexpr const char* kBindings = "Atama kuralları bozuk.";
constexpr const char* kBinding = "Atama kuralı bozuk.";
constexpr const char* kParts = "Multipart alanları bozuk.";
constexpr const char* kPart = "Multipart alanı bozuk.";

// One change to the minimal document, with a label for failure output.
struct Edit {
  std::string label;
  // The change runs later, on a document that does not exist yet when the table is built, so each
  // edit captures its pointer and value by copy.
  std::function<void(json::Value&)> apply;
};

struct Case {
  // The edits are applied in this order to the same document, so a later one may address what an
  // earlier one added.
  std::vector<Edit> edits;
  const char* expected;
};

// Splits at the last slash: "/flows/0/id" gives the value at "/flows/0" and the key "id", while
// "/version" gives the empty pointer, which is the root, and "version". The key is used as it
// stands, without JSON Pointer unescaping. The returned pointer leads into the document and is
// valid only until that part changes.
std::pair<json::Value*, std::string> parent_of(json::Value& root, const std::string& pointer) {
  const auto slash = pointer.rfind('/');
  json::Value* parent = json::find_pointer(root, pointer.substr(0, slash));
  // Throwing makes a mistyped pointer fail the test; skipping the edit would leave the document
  // valid and let a kPass case succeed for nothing.
  if (parent == nullptr) throw std::runtime_error("no parent for " + pointer);
  return {parent, pointer.substr(slash + 1)};
}

// Sets the value at `pointer` (an object member is added when missing).
Edit put(const std::string& pointer, json::Value value, std::string shown) {
  return {pointer + " = " + shown, [pointer, value](json::Value& root) {
            auto [parent, key] = parent_of(root, pointer);
            if (parent->is_array()) {
              // An array element can only be replaced here, not added; duplicate and grow are the
              // ways to lengthen a list.
              parent->as_array().at(std::stoul(key)) = value;
            } else {
              parent->as_object().set(key, value);
            }
          }};
}

// Sets the value at `pointer` to the JSON text `text`.
Edit set(const std::string& pointer, const std::string& text) {
  // The text is parsed when the table is built and has to be complete JSON, so a string carries
  // its own quotes: "\"1\"" sets the string 1, while "1" sets the number.
  return put(pointer, doc(text), text);
}

// Removes the member at `pointer`.
Edit drop(const std::string& pointer) {
  return {"drop " + pointer, [pointer](json::Value& root) {
            auto [parent, key] = parent_of(root, pointer);
            parent->as_object().erase(key);
          }};
}

// Replaces the list at `pointer` with `count` copies of its first element, the copies' ids
// suffixed with their index so they stay unique.
Edit grow(const std::string& pointer, std::size_t count) {
  // The elements need a string id. Growing to 101 turns an id x into x-0 up to x-100, so the case
  // fails for the length of the list and not for a repeated id.
  return {"grow " + pointer + " to " + std::to_string(count), [pointer, count](json::Value& root) {
            json::Array& list = json::find_pointer(root, pointer)->as_array();
            // This has to be a copy, not a reference, because clear destroys the element. Each new
            // id is also built from this unchanged original, so the suffixes do not pile up.
            const json::Value first = list.at(0);
            list.clear();
            for (std::size_t i = 0; i < count; ++i) {
              json::Value copy = first;
              copy.as_object().set(
                  "id", first.as_object().find("id")->as_string() + "-" + std::to_string(i));
              list.push_back(std::move(copy));
            }
          }};
}

// Appends a copy of the first element of the list at `pointer`, id included.
Edit duplicate(const std::string& pointer) {
  return {"duplicate " + pointer + "/0", [pointer](json::Value& root) {
            json::Array& list = json::find_pointer(root, pointer)->as_array();
            // The id is kept on purpose: the copy collides with the original, which is how the
            // cases find out where ids must be unique.
            list.push_back(json::Value(list.at(0)));
          }};
}

// A string of `count` repetitions of `unit`.
Edit put_text(const std::string& pointer, std::size_t count, const std::string& unit) {
  // The count is in units, not bytes: 200 times "ş" is 200 characters but 400 bytes, which is how
  // the cases tell the two ways of measuring apart. The label gives only the count and the unit,
  // so a failure with 65'537 letters stays readable.
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return put(pointer, json::Value(text), std::to_string(count) + " × \"" + unit + "\"");
}

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& test_case : cases) {
    // Each case starts from a fresh document, so no edit carries over and the cases can be
    // reordered or removed freely.
    json::Value document = storagetest::minimal_workspace();
    std::string labels;
    for (const Edit& edit : test_case.edits) {
      edit.apply(document);
      labels += edit.label + "; ";
    }
    SCOPED_TRACE(labels);
    auto result = storage::validate(document);
    if (std::string(test_case.expected).empty()) {
      EXPECT_TRUE(result.ok()) << result.error();
    } else {
      // The whole message is compared. An unexpected pass appears as "(passes)", which matches
      // none of the messages above.
      EXPECT_EQ(result.ok() ? "(passes)" : result.error(), test_case.expected);
    }
  }
}

TEST(WorkspaceCheck, MinimalDocumentPasses) {
  EXPECT_TRUE(storage::validate(storagetest::minimal_workspace()).ok());
  // The smallest document that passes: variables and flows may be missing altogether, the active
  // id may be empty and so may the list of collections.
  EXPECT_TRUE(storage::validate(doc(R"({"version": 1, "activeId": "", "collections": []})")).ok());
}

// The version must be written as the integer 1: 1.0 and 1e0 have the same value but are refused,
// and a number of thirty digits must be refused as well instead of wrapping round to something
// accepted. Leaving an optional key out differs from setting it to null: without variables the
// document passes, with null it does not. The same goes for the secretRef of a row, which has to
// be a string when present.
TEST(WorkspaceCheck, HeadAndGlobalVariables) {
  expect_cases({
      {{set("/version", "\"1\"")}, kHead},
      {{set("/version", "1.0")}, kHead},
      {{set("/version", "1e0")}, kHead},
      {{set("/version", "-1")}, kHead},
      {{set("/version", "2")}, kHead},
      {{set("/version", "100000000000000000000000000001")}, kHead},
      {{drop("/version")}, kHead},
      {{drop("/activeId")}, kHead},
      {{set("/activeId", "null")}, kHead},
      {{set("/activeId", "\"\"")}, kPass},
      {{drop("/variables")}, kPass},
      {{set("/variables", "null")}, kGlobals},
      {{set("/variables", "{}")}, kGlobals},
      {{set("/variables/0", "5")}, kGlobals},
      {{drop("/variables/0/key")}, kGlobals},
      {{set("/variables/0/value", "1")}, kGlobals},
      {{set("/variables/0/enabled", "\"true\"")}, kGlobals},
      {{set("/variables/0/secretRef", "null")}, kGlobals},
      {{set("/variables/0/secretRef", "\"ref\"")}, kPass},
      // keys the check ignores
      {{set("/tabs", "5"), set("/preferences", "[]"),
        set("/collections/0/requests/0/method", "\"NOT A METHOD\"")},
       kPass},
  });
}

// Limits are tested on both sides, with 100 flows passing and 101 failing. Multi-byte letters on
// the passing side prove that ids and descriptions are measured in characters: 10'000 times "ğ" is
// 20'000 bytes and still passes. Scope and environments may be left out, but a scope of null is
// refused.
TEST(WorkspaceCheck, FlowsAndTheirLimits) {
  const std::string flow = "/flows/0";
  // The case that renames /flows/1 counts on the copy landing there, so the minimal document must
  // keep exactly one flow. Both the keys and the values of environments are limited, which is why
  // one case uses a key of 201 letters.
  expect_cases({
      {{drop("/flows")}, kPass},
      {{set("/flows", "{}")}, kFlowList},
      {{grow("/flows", 100)}, kPass},
      {{grow("/flows", 101)}, kFlowList},
      {{set("/flows/0", "\"flow\"")}, kFlowInfo},
      {{set(flow + "/id", "5")}, kFlowInfo},
      // two-byte letters: 200 characters (400 bytes) pass, 201 fail
      {{put_text(flow + "/id", 200, "ş")}, kPass},
      {{put_text(flow + "/id", 201, "ş")}, kFlowInfo},
      {{put_text(flow + "/name", 201, "a")}, kFlowInfo},
      {{drop(flow + "/description")}, kFlowInfo},
      {{put_text(flow + "/description", 10'000, "ğ")}, kPass},
      {{put_text(flow + "/description", 10'001, "a")}, kFlowInfo},
      {{set(flow + "/failurePolicy", "\"Stop\"")}, kFlowInfo},
      {{set(flow + "/failurePolicy", "\"continue\"")}, kPass},
      {{duplicate("/flows")}, kFlowInfo},
      // step and assertion ids repeat freely across flows
      {{duplicate("/flows"), set("/flows/1/id", "\"f2\"")}, kPass},
      {{set(flow + "/variableScope", "\"run\"")}, kPass},
      {{drop(flow + "/variableScope"), drop(flow + "/environments")}, kPass},
      {{set(flow + "/variableScope", "null")}, kScope},
      {{set(flow + "/variableScope", "\"global\"")}, kScope},
      {{set(flow + "/environments", "[]")}, kFlowEnvironment},
      {{set(flow + "/environments", R"({"c1": null})")}, kFlowEnvironment},
      // environment choices count bytes: 66 three-byte letters (198 bytes) pass, 67 (201) fail
      {{put_text(flow + "/environments/c1", 66, "€")}, kPass},
      {{put_text(flow + "/environments/c1", 67, "€")}, kFlowEnvironment},
      {{put_text(flow + "/environments/c1", 200, "a")}, kPass},
      {{set(flow + "/environments", "{\"" + std::string(201, 'k') + "\": \"e1\"}")},
       kFlowEnvironment},
  });
}

// A delay must be written as a plain integer of at most 300000, so 1.0 and 1e3 fail although their
// values are whole. Step ids must be unique within a flow and assertion ids within a step; grow
// gives its copies new ids so that 100 steps and 50 assertions can pass.
TEST(WorkspaceCheck, StepsAndAssertions) {
  const std::string step = "/flows/0/steps/0";
  const std::string assertion = step + "/assertions/0";
  // Which operators are allowed depends on the target: "lessThan" passes with "duration" but not
  // with the target of the minimal document, and "type" passes with "json". Cases that need
  // another pair set the target and the operator together. Path and expected text are measured in
  // characters, so 1'024 times "ü", 2'048 bytes, still passes.
  expect_cases({
      {{drop("/flows/0/steps")}, kSteps},
      {{set("/flows/0/steps", "{}")}, kSteps},
      {{grow("/flows/0/steps", 100)}, kPass},
      {{grow("/flows/0/steps", 101)}, kSteps},
      {{duplicate("/flows/0/steps")}, kStep},
      {{drop(step + "/collectionId")}, kStep},
      {{put_text(step + "/requestId", 201, "a")}, kStep},
      {{put_text(step + "/name", 200, "ı")}, kPass},
      {{set(step + "/enabled", "\"true\"")}, kStep},
      {{drop(step + "/breakpoint")}, kStep},
      {{set(step + "/delayMs", "300000")}, kPass},
      {{set(step + "/delayMs", "300001")}, kStep},
      {{set(step + "/delayMs", "2.5")}, kStep},
      {{set(step + "/delayMs", "1.0")}, kStep},
      {{set(step + "/delayMs", "1e3")}, kStep},
      {{set(step + "/delayMs", "-1")}, kStep},
      {{set(step + "/delayMs", "\"1\"")}, kStep},
      {{set(step + "/delayMs", "100000000000000000000000000000")}, kStep},
      {{drop(step + "/delayMs")}, kStep},
      {{drop(step + "/assertions")}, kAssertions},
      {{set(step + "/assertions", "null")}, kAssertions},
      {{grow(step + "/assertions", 50)}, kPass},
      {{grow(step + "/assertions", 51)}, kAssertions},
      // the target is judged before anything else of the assertion
      {{set(assertion + "/target", "\"time\""), set(assertion + "/id", "5")}, kTarget},
      {{drop(assertion + "/target")}, kTarget},
      {{set(assertion + "/operator", "\"lessThan\"")}, kRule},
      {{set(assertion + "/target", "\"json\""), set(assertion + "/operator", "\"type\"")}, kPass},
      {{set(assertion + "/target", "\"duration\""), set(assertion + "/operator", "\"lessThan\"")},
       kPass},
      {{set(assertion + "/target", "\"body\""), set(assertion + "/operator", "\"exists\"")}, kRule},
      {{set(assertion + "/target", "\"header\""), set(assertion + "/operator", "\"contains\"")},
       kPass},
      {{duplicate(step + "/assertions")}, kRule},
      {{set(assertion + "/id", "null")}, kRule},
      {{put_text(assertion + "/name", 201, "a")}, kRule},
      {{put_text(assertion + "/path", 1'024, "ü")}, kPass},
      {{put_text(assertion + "/path", 1'025, "a")}, kRule},
      {{put_text(assertion + "/expected", 65'536, "ö")}, kPass},
      {{put_text(assertion + "/expected", 65'537, "a")}, kRule},
      {{drop(assertion + "/enabled")}, kRule},
  });
}

// Bad auth data is reported with the message of its owner: kCollection, kFolder or kRequest. The
// auth cases also show that a password must be a string, while a location of 9 is let through. A
// timeout, unlike a step's delay, may be a fraction, so 0.5 passes, but the string "30" does not.
TEST(WorkspaceCheck, CollectionsAndRequests) {
  const std::string collection = "/collections/0";
  const std::string request = collection + "/requests/0";
  // Where a case breaks two parts at once, the expected message shows which one is checked first.
  // Names such as "file" are matched by exact case, so "File" is refused.
  expect_cases({
      {{drop("/collections")}, kCollections},
      {{set("/collections", "{}")}, kCollections},
      // the flow part runs first
      {{set("/flows", "5"), drop("/collections")}, kFlowList},
      {{set(collection, "[]")}, kCollection},
      {{set(collection + "/name", "null")}, kCollection},
      {{drop(collection + "/variables")}, kCollection},
      {{set(collection + "/auth", "null")}, kCollection},
      {{set(collection + "/auth", R"({"type": "oauth"})")}, kCollection},
      {{set(collection + "/auth", R"({"type": "basic", "password": 5})")}, kCollection},
      {{set(collection + "/auth", R"({"type": "apikey", "credentialRef": "r", "location": 9})")},
       kPass},
      {{set(collection + "/environments", "{}")}, kEnvironments},
      {{drop(collection + "/environments/0/variables")}, kEnvironment},
      {{set(collection + "/folders", "null")}, kFolders},
      {{drop(collection + "/folders/0/path")}, kFolder},
      {{set(collection + "/folders/0/auth", R"({"type": "none", "credentialRef": null})")},
       kFolder},
      {{set(collection + "/folders/0/auth", R"({"type": "inherit"})")}, kPass},
      // collection and request ids are not compared
      {{duplicate("/collections"), duplicate("/collections/0/requests")}, kPass},
      {{drop(collection + "/requests")}, kRequests},
      {{drop(request + "/folder")}, kRequest},
      {{set(request + "/timeout", "\"30\"")}, kRequest},
      {{set(request + "/timeout", "0.5")}, kPass},
      {{set(request + "/auth", "null")}, kRequest},
      {{set(request + "/headers", R"([{"id": "h", "key": "a", "value": "b"}])")}, kRequest},
      {{set(request + "/responseBindings", "{}")}, kBindings},
      {{drop(request + "/responseBindings/0/enabled")}, kBinding},
      {{set(request + "/multipart", "\"x\"")}, kParts},
      {{set(request + "/multipart/0/type", "\"File\"")}, kPart},
      {{set(request + "/multipart/0/type", "\"file\"")}, kPass},
  });
}

// The command wraps the check for callers that expect a JSON reply: success becomes a null value,
// and a failure keeps the message of the check unchanged.
TEST(WorkspaceCheckCommand, RepliesNullOrTheMessage) {
  auto valid = storage::validate_workspace(storagetest::minimal_workspace());
  ASSERT_TRUE(valid.ok()) << valid.error();
  EXPECT_TRUE(valid->is_null());
  // A root that is not an object has no version to read, so it is refused with the message for the
  // head.
  auto invalid = storage::validate_workspace(doc("[]"));
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.error(), kHead);
}

}  // namespace
