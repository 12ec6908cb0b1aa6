#include "engine/font/AddedFaces.h"

#include "engine/font/FaceMatch.h"
#include "engine/font/FaceMetrics.h"
#include "engine/font/Strikes.h"

namespace tess::font {

const AddedFace& AddedFaces::Get(FaceCache& faces, const FontPlan& plan,
                                 const FontDescription& main, int k) {
  if (plan.Serial() != serial_ || !(main == main_)) {
    serial_ = plan.Serial();
    main_ = main;
    fonts_.clear();
    fonts_.resize(static_cast<std::size_t>(plan.Count() - 1));
  }
  std::unique_ptr<AddedFace>& slot = fonts_[static_cast<std::size_t>(k - 1)];
  if (!slot) {
    const FontDescription font = AddedDescription(main, plan.Added(k));
    MatchedFace matched = MatchFace(faces, font);
    auto added = std::make_unique<AddedFace>();
    added->source = matched.source;
    // Sized as the main font is: its strike or size, and the load flags of the raster options.
    SizeSource(faces, added->source, PixelsPerEm(added->source.face->face, font.height),
               font.raster);
    added->shift = plan.Added(k).shift;
    slot = std::move(added);
  }
  return *slot;
}

}  // namespace tess::font
