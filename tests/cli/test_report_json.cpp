// The report as the writer writes it and the inspector reads it back: the two ends of one
// JSON format, whose member names both take from engine/ReportKeys.h.
#include <gtest/gtest.h>

#include <string>

#include "engine/ReportKeys.h"
#include "generators/ReportJson.h"
#include "inspect/Json.h"

namespace tess {
namespace {

namespace keys = report_keys;
using inspect::JsonStringMember;
using inspect::ParseJson;

// A path and a family name that are not UTF-8 (a Latin-1 "é", a cut-off 汉, an overlong '/')
// still make a report that is JSON: each byte that starts no character reads as U+FFFD, and
// the UTF-8 around it is kept.
TEST(ReportRoundTripTest, InvalidUtf8ReadsBackAsReplacementCharacters) {
  RunReport report;
  report.layout = "Unicode";
  report.cellWidth = 8;
  report.cellHeight = 8;
  TextFacts facts;
  facts.chars.push_back({U'A', FaceUse::kPrimary, 0});
  report.glyphs.push_back({0x41, u"A", facts, false});
  report.faces[0] = ResolvedFace{"Caf\xE9 Sans", "Bold", "/fonts/\xE6\xB1.ttf", 0};
  ReportContext context;
  context.program = "tessarine-cli";
  context.command = {"tessarine-cli", "unicode", "--out", "caf\xE9/\xC0\xAF\xE5\xAD\x97"};
  context.options = {{"out", "caf\xE9/\xC0\xAF\xE5\xAD\x97"}, {"text", "a\nb\x01"}};
  context.libraryFile = "caf\xE9/\xC0\xAF\xE5\xAD\x97.bin";

  const std::string json = ReportToJson(report, FitOfReport(report), context);
  std::string error;
  const auto read = ParseJson(json, error);
  ASSERT_TRUE(read) << error << "\n" << json;
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(*JsonStringMember((*read)[keys::kLibrary], keys::kFile),
            "caf" + fffd + "/" + fffd + fffd + "\xE5\xAD\x97.bin");
  EXPECT_EQ((*read)[keys::kCommand][3], "caf" + fffd + "/" + fffd + fffd + "\xE5\xAD\x97");
  EXPECT_EQ(*JsonStringMember((*read)[keys::kOptions], "text"), "a\nb\x01");
  const auto& face = (*read)[keys::kFaces][0];
  EXPECT_EQ(*JsonStringMember(face, keys::kFamily), "Caf" + fffd + " Sans");
  EXPECT_EQ(*JsonStringMember(face, keys::kFile), "/fonts/" + fffd + fffd + ".ttf");
  EXPECT_EQ((*read)[keys::kGlyphs][0][keys::kCode], "0041");
  // Control characters keep the report's long escapes; every glyph stays on a line of its own.
  EXPECT_NE(json.find("\"text\": \"a\\u000ab\\u0001\""), std::string::npos) << json;
  EXPECT_NE(json.find("\n    {\"code\": \"0041\", \"text\": \"A\""), std::string::npos) << json;
}

}  // namespace
}  // namespace tess
