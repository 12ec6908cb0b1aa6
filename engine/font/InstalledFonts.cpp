/*
 * Asks fontconfig for the installed faces and copies what it needs into plain values, so callers
 * hold nothing of fontconfig's. Each query takes a fresh list through ListFaces, which starts
 * fontconfig first, and reads the names with FamilyNames. InstalledFamilies groups full face
 * records by family, while the yes-or-no check and the nearest-name search use the cheaper
 * names-only list. A list that could not be made is treated as one without faces.
 */
#include "engine/font/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

#include "engine/Nearest.h"
#include "engine/font/FaceMatch.h"

namespace tess {

namespace {

using font::FontSetPtr;
using font::PatternPtr;
using font::PatternString;

struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // Folds byte by byte, so letters of several UTF-8 bytes are not folded as letters. The unsigned
  // cast matters because std::tolower is undefined for negative values other than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Every installed face's pattern with the objects read here; with `namesOnly`, its family
// names alone (the languages and the rest cost a family check most of its time).
FontSetPtr ListFaces(bool namesOnly = false) {
  font::InitFontconfigOnce();
  PatternPtr all(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      namesOnly ? FcObjectSetBuild(FC_FAMILY, nullptr)
                : FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_SCALABLE,
                                   FC_PIXEL_SIZE, FC_LANG, nullptr));
  if (!all || !objects) return nullptr;
  // An empty pattern matches every font, and the null configuration means fontconfig's current
  // one.
  return FontSetPtr(FcFontList(nullptr, all.get(), objects.get()));
}

// The family names of a face pattern, in fontconfig's order.
std::vector<std::string> FamilyNames(FcPattern* face) {
  std::vector<std::string> names;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(face, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (value != nullptr) names.emplace_back(reinterpret_cast<const char*>(value));
  return names;
}

}  // namespace

std::vector<InstalledFamily> InstalledFamilies(std::string_view pattern, std::string_view language) {
  const FontSetPtr set = ListFaces();
  std::map<std::string, InstalledFamily> byName;
  std::map<std::string, std::set<std::string>> languages;
  const std::string wanted = Lower(pattern);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* face = set->fonts[i];
    const std::vector<std::string> names = FamilyNames(face);
    if (names.empty()) continue;
    // Any of the face's names may match, yet the face is filed under its first, so a returned
    // family's name need not hold the pattern itself.
    if (!wanted.empty() &&
        std::none_of(names.begin(), names.end(), [&](const std::string& name) {
          return Lower(name).find(wanted) != std::string::npos;
        }))
      continue;
    FcLangSet* langs = nullptr;
    // `langs` stays null when the face has no language set; otherwise it belongs to the pattern,
    // so it is not destroyed here.
    FcPatternGetLangSet(face, FC_LANG, 0, &langs);
    if (!language.empty()) {
      const std::string lang(language);
      // Only a different language rejects the face: one listing zh-cn passes for zh-tw, where just
      // the territory differs.
      if (langs == nullptr ||
          FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang.c_str())) == FcLangDifferentLang)
        continue;
    }
    InstalledFamily& family = byName[names.front()];
    family.name = names.front();
    InstalledFace& entry = family.faces.emplace_back();
    entry.style = PatternString(face, FC_STYLE);
    entry.file = PatternString(face, FC_FILE);
    FcPatternGetInteger(face, FC_INDEX, 0, &entry.index);
    FcBool scalable = FcTrue;
    FcPatternGetBool(face, FC_SCALABLE, 0, &scalable);
    entry.scalable = scalable == FcTrue;
    // Strike sizes may be fractional; adding a half before the cast rounds them, so 12.5 is stored
    // as 13.
    double size = 0;
    for (int k = 0; FcPatternGetDouble(face, FC_PIXEL_SIZE, k, &size) == FcResultMatch; ++k)
      entry.pixelSizes.push_back(static_cast<int>(size + 0.5));
    std::sort(entry.pixelSizes.begin(), entry.pixelSizes.end());
    if (langs != nullptr) {
      if (FcStrSet* codes = FcLangSetGetLangs(langs)) {
        if (FcStrList* list = FcStrListCreate(codes)) {
          while (FcChar8* code = FcStrListNext(list))
            languages[family.name].insert(reinterpret_cast<const char*>(code));
          FcStrListDone(list);
        }
        // FcLangSetGetLangs makes a new set, so unlike `langs` it must be freed here, once the
        // list walking it is done.
        FcStrSetDestroy(codes);
      }
    }
  }
  std::vector<InstalledFamily> out;
  for (auto& [name, family] : byName) {
    std::sort(family.faces.begin(), family.faces.end(),
              [](const InstalledFace& a, const InstalledFace& b) {
                return a.style != b.style ? a.style < b.style : a.file < b.file;
              });
    const std::set<std::string>& langs = languages[name];
    family.languages.assign(langs.begin(), langs.end());
    out.push_back(std::move(family));
  }
  return out;
}

bool FamilyInstalled(std::string_view family) {
  const std::string wanted = Lower(family);
  const FontSetPtr set = ListFaces(true);
  for (int i = 0; set && i < set->nfont; ++i)
    for (const std::string& name : FamilyNames(set->fonts[i]))
      if (Lower(name) == wanted) return true;
  return false;
}

std::vector<std::string> NearestInstalledFamilies(std::string_view family, std::size_t count) {
  std::set<std::string> names;
  const FontSetPtr set = ListFaces(true);
  for (int i = 0; set && i < set->nfont; ++i)
    for (const std::string& name : FamilyNames(set->fonts[i])) names.insert(name);
  return NearestNames(family, {names.begin(), names.end()}, count, true);
}

}  // namespace tess
