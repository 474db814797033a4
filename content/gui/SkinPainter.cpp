/*
 * Turns colour functions over the unit square into RGBA textures. A picture method such as Panel
 * or RoundIcon wraps its arguments in a lambda and gives it to paint, which averages 16 samples
 * per pixel, so shapes can be plain inside-or-outside tests. The glyph functions are such tests,
 * built largely on the distances from RoundRect and Segment, and reach a texture through RoundIcon
 * or Icon. TrackThumb goes its own way: it draws into pixel-sized buffers and sets the pixels
 * itself. The one piece of outside state is the current PictureBook, which paint asks for pixels
 * when there is one; TrackThumb does not.
 */
#include "content/gui/SkinPainter.h"

#include "content/gui/PictureBook.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {
namespace {

using engine::render::Texture;
using engine::render::TexturePtr;
using Sample = std::function<glm::vec4(glm::vec2)>;  // straight-alpha colour at a point of the unit square

// Supersampled 4x4, averaged premultiplied so edges do not darken.
std::vector<std::uint8_t> paintPixels(int side, const Sample& at) {
    constexpr int kSub = 4;
    std::vector<std::uint8_t> px(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            glm::vec4 acc(0.0f);
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at the centres of a 4x4 grid inside the pixel, at 0.125, 0.375,
                    // 0.625 and 0.875 of its width, so p never lands exactly on 0 or 1.
                    const glm::vec2 p{(x + (sx + 0.5f) / kSub) / side, (y + (sy + 0.5f) / kSub) / side};
                    const glm::vec4 c = at(p);
                    acc += glm::vec4(glm::vec3(c) * c.w, c.w);
                }
            }
            acc /= static_cast<float>(kSub * kSub);
            // Back to straight alpha. A pixel half covered by opaque red gathers (0.5, 0, 0, 0.5)
            // and is stored as 255, 0, 0, 128. A clear pixel has no colour to recover, and the
            // test avoids dividing by zero.
            const glm::vec3 rgb = acc.w > 1e-5f ? glm::vec3(acc) / acc.w : glm::vec3(0.0f);
            const size_t i = (static_cast<size_t>(y) * side + x) * 4;
            px[i + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb.x, 0.0f, 1.0f) * 255.0f));
            px[i + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb.y, 0.0f, 1.0f) * 255.0f));
            px[i + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb.z, 0.0f, 1.0f) * 255.0f));
            px[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(acc.w, 0.0f, 1.0f) * 255.0f));
        }
    }
    return px;
}

TexturePtr paint(int side, const Sample& at) {
    PictureBook* book = PictureBook::current();
    // The callback borrows side and at by reference, so it may only be run while this call is
    // still in progress.
    std::vector<std::uint8_t> px = book ? book->next(side, side, [&] { return paintPixels(side, at); }) : paintPixels(side, at);
    TexturePtr t = Texture::fromRgba(side, side, std::move(px));
    t->filter = engine::render::TextureFilter::Linear;
    t->wrap = engine::render::TextureWrap::Clamp;
    return t;
}

// a over b, straight alpha.
glm::vec4 over(const glm::vec4& a, const glm::vec4& b) {
    // With a at alpha 0.5 over an opaque b, out is 1 and the colour is an even mix. Two clear
    // inputs give out 0, which has to return before the division below.
    const float out = a.w + b.w * (1.0f - a.w);
    if (out <= 1e-6f) return glm::vec4(0.0f);
    const glm::vec3 rgb = (glm::vec3(a) * a.w + glm::vec3(b) * b.w * (1.0f - a.w)) / out;
    return {rgb, out};
}

glm::vec4 withAlpha(glm::vec4 c, float a) {
    // Scales the alpha the colour already has instead of replacing it.
    c.w *= std::clamp(a, 0.0f, 1.0f);
    return c;
}

// Inside the unit star of five points centred at c.
bool inStar(glm::vec2 p, glm::vec2 c, float outer, float inner) {
    std::vector<glm::vec2> pts;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first is at
    // -90 degrees, which points up because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + i * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        // Even-odd rule: each edge crossed to the right of p flips the answer. The first test also
        // skips level edges, so the division never sees equal y values, and a corner shared by two
        // edges is not counted twice.
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            in = !in;
    }
    return in;
}

}  // namespace

// abs folds the point into one quadrant, and q is measured from the centre of the corner's arc.
// Outside, the length of the positive part counts; inside, the nearer side does, as a negative
// number. The half size includes the radius: at the centre, with half 0.485 and r 0.22, the result
// is -0.265 - 0.22 = -0.485. A radius of 0 gives a sharp rectangle.
float SkinPainter::RoundRect(glm::vec2 p, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SkinPainter::Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    // h is how far along the segment the nearest point lies. Clamping it to the ends is what gives
    // strokes round caps. The two ends must differ, since the squared length is the divisor.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

TexturePtr SkinPainter::Panel(int side, const glm::vec4& top, const glm::vec4& bottom, const glm::vec4& rim,
                              float rimWidth, float gloss) {
    // Radius 0.22 of the side: the round part stays inside the outer quarter that nine-slicing keeps.
    return paint(side, [=](glm::vec2 p) {
        // The half size of 0.485 leaves a clear margin of 0.015, so the edge can fade within the
        // texture. Margin and radius together take 0.235, just under the quarter.
        const float d = RoundRect(p - glm::vec2(0.5f), glm::vec2(0.485f), 0.22f);
        if (d > 0.0f) return glm::vec4(0.0f);
        glm::vec4 c = glm::mix(top, bottom, std::clamp(p.y, 0.0f, 1.0f));
        // The gloss is full at the top edge and gone at 0.45 of the height; halfway, at 0.225, a
        // gloss of 0.18 mixes in 0.09 of white. Only the colour changes, so a see-through panel
        // keeps its alpha.
        if (p.y < 0.45f) c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.0f), gloss * (0.45f - p.y) / 0.45f), c.w);
        // Distances are negative inside, so this picks a band rimWidth deep along the edge.
        // Blending with over lets a translucent rim show the panel's colour beneath it.
        if (d > -rimWidth) c = over(rim, c);
        return c;
    });
}

TexturePtr SkinPainter::Star(int side, const glm::vec4& fill, const glm::vec4& outline) {
    return paint(side, [=](glm::vec2 p) {
        // The centre sits below the middle because a five-pointed star reaches further up than
        // down: with radius 0.47 the tip is at 0.07 and the lower points at about 0.92, which
        // balances the margins.
        const glm::vec2 c{0.5f, 0.54f};
        if (inStar(p, c, 0.36f, 0.16f)) {
            // Lighter towards the top left: the star looks embossed.
            const float light = std::clamp(0.25f - (p.x - 0.5f) * 0.4f - (p.y - 0.5f) * 0.6f, 0.0f, 0.5f);
            return glm::vec4(glm::mix(glm::vec3(fill), glm::vec3(1.0f), light * 0.5f), fill.w);
        }
        // The fill was tested first, so only the band between the two stars gets here.
        if (inStar(p, c, 0.47f, 0.22f)) return outline;
        return glm::vec4(0.0f);
    });
}

TexturePtr SkinPainter::Coin(int side) {
    return paint(side, [](glm::vec2 p) {
        const float r = glm::length(p - glm::vec2(0.5f));
        // The radii are tested from the outside in, so each test only has to name its inner limit:
        // a dark edge down to 0.40, a bright ring down to 0.33, then the face.
        if (r > 0.47f) return glm::vec4(0.0f);
        if (r > 0.40f) return glm::vec4(0.80f, 0.52f, 0.05f, 1.0f);
        if (r > 0.33f) return glm::vec4(1.0f, 0.80f, 0.22f, 1.0f);
        const float light = std::clamp(0.5f - p.y, 0.0f, 0.5f);
        glm::vec4 c{glm::mix(glm::vec3(0.98f, 0.70f, 0.10f), glm::vec3(1.0f, 0.95f, 0.6f), light), 1.0f};
        // A raised bar across the middle, like a minted mark.
        if (std::abs(p.y - 0.5f) < 0.16f && std::abs(p.x - 0.5f) < 0.05f) c = glm::vec4(0.85f, 0.55f, 0.05f, 1.0f);
        return c;
    });
}

float SkinPainter::PauseGlyph(glm::vec2 p) {
    // Like the other glyphs, this returns hard steps; paintPixels softens the edges by averaging
    // its samples.
    const float a = RoundRect(p - glm::vec2(0.40f, 0.5f), glm::vec2(0.055f, 0.19f), 0.02f);
    const float b = RoundRect(p - glm::vec2(0.60f, 0.5f), glm::vec2(0.055f, 0.19f), 0.02f);
    return std::min(a, b) < 0.0f ? 1.0f : 0.0f;
}

float SkinPainter::GarageGlyph(glm::vec2 p) {
    // A house with a roof and a wide door: the garage.
    const float roof = Segment(p, {0.26f, 0.47f}, {0.5f, 0.27f}) - 0.045f;
    const float roof2 = Segment(p, {0.74f, 0.47f}, {0.5f, 0.27f}) - 0.045f;
    const float walls = RoundRect(p - glm::vec2(0.5f, 0.59f), glm::vec2(0.19f, 0.14f), 0.01f);
    const float door = RoundRect(p - glm::vec2(0.5f, 0.64f), glm::vec2(0.11f, 0.10f), 0.0f);
    // Slats 0.025 high alternate with gaps of the same height: from y 0.55 to 0.575 the door is
    // filled, from 0.575 to 0.60 it is open.
    const bool stripes = door < 0.0f && std::fmod(p.y * 40.0f, 2.0f) < 1.0f;
    if (std::min(roof, roof2) < 0.0f) return 1.0f;
    if (walls < 0.0f && (door > 0.0f || stripes)) return 1.0f;
    return 0.0f;
}

float SkinPainter::CrossGlyph(glm::vec2 p) {
    const float a = Segment(p, {0.32f, 0.32f}, {0.68f, 0.68f});
    const float b = Segment(p, {0.68f, 0.32f}, {0.32f, 0.68f});
    // 0.06 is half the stroke width, so the bars are 0.12 wide.
    return std::min(a, b) < 0.06f ? 1.0f : 0.0f;
}

float SkinPainter::CheckGlyph(glm::vec2 p) {
    // Both strokes share the point (0.44, 0.70), and their round caps close the corner there.
    const float a = Segment(p, {0.26f, 0.52f}, {0.44f, 0.70f});
    const float b = Segment(p, {0.44f, 0.70f}, {0.76f, 0.32f});
    return std::min(a, b) < 0.065f ? 1.0f : 0.0f;
}

float SkinPainter::WarningGlyph(glm::vec2 p) {
    // A red warning triangle with a white bar and dot: this course damages the car.
    const glm::vec2 a{0.5f, 0.10f}, b{0.92f, 0.86f}, c{0.08f, 0.86f};
    auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
    // Each edge function is positive on one side of its edge. All three are positive inside only
    // for this corner order (top, bottom right, bottom left); swapping two corners would empty the
    // triangle.
    const bool inside = side(a, b, p) >= 0 && side(b, c, p) >= 0 && side(c, a, p) >= 0;
    if (!inside) return 0.0f;
    const bool mark = Segment(p, {0.5f, 0.38f}, {0.5f, 0.62f}) < 0.05f || glm::length(p - glm::vec2(0.5f, 0.74f)) < 0.05f;
    // Icon paints values between 0 and 1 white. RoundIcon does not tell them apart from 1, so the
    // mark would vanish in a white triangle there.
    return mark ? 0.5f : 1.0f;  // 0.5: the white mark
}

float SkinPainter::PlayGlyph(glm::vec2 p) {
    // The corners average to (0.5, 0.5), so the arrow looks centred although its tip reaches
    // further out than its base.
    const glm::vec2 a{0.38f, 0.28f}, b{0.38f, 0.72f}, c{0.74f, 0.5f};
    auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
    const float s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
    // Accepting all signs negative or all positive makes the test independent of the corner order.
    return (s1 <= 0 && s2 <= 0 && s3 <= 0) || (s1 >= 0 && s2 >= 0 && s3 >= 0) ? 1.0f : 0.0f;
}

float SkinPainter::RetryGlyph(glm::vec2 p) {
    // Three quarters of a ring with an arrow head: go round again.
    const glm::vec2 d = p - glm::vec2(0.5f);
    const float r = glm::length(d);
    const float a = std::atan2(d.y, d.x);  // -pi..pi, y down
    // The ring covers radii 0.17 to 0.27. With y down, angles between -90 and 0 degrees are the
    // top right quarter, which stays open for the arrow head.
    if (std::abs(r - 0.22f) < 0.05f && !(a > -1.5707963f && a < 0.0f)) return 1.0f;
    // The base stands upright where the ring breaks off, and the tip is at y 0.28, level with the
    // middle of the stroke (0.5 - 0.22).
    const glm::vec2 t0{0.5f, 0.18f}, t1{0.68f, 0.28f}, t2{0.5f, 0.38f};
    auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
    const float s1 = side(t0, t1, p), s2 = side(t1, t2, p), s3 = side(t2, t0, p);
    return (s1 <= 0 && s2 <= 0 && s3 <= 0) || (s1 >= 0 && s2 >= 0 && s3 >= 0) ? 1.0f : 0.0f;
}

float SkinPainter::HomeGlyph(glm::vec2 p) {
    const float roof = std::min(Segment(p, {0.24f, 0.50f}, {0.5f, 0.26f}), Segment(p, {0.76f, 0.50f}, {0.5f, 0.26f})) - 0.05f;
    const float walls = RoundRect(p - glm::vec2(0.5f, 0.60f), glm::vec2(0.17f, 0.14f), 0.01f);
    const float door = RoundRect(p - glm::vec2(0.5f, 0.67f), glm::vec2(0.045f, 0.08f), 0.0f);
    // The door is a hole in the walls, while the roof is filled wherever it falls.
    return roof < 0.0f || (walls < 0.0f && door > 0.0f) ? 1.0f : 0.0f;
}

float SkinPainter::SpeakerGlyph(glm::vec2 p) {
    const bool box = RoundRect(p - glm::vec2(0.33f, 0.5f), glm::vec2(0.06f, 0.08f), 0.01f) < 0.0f;
    // The cone's half height grows from 0.08 at the box to about 0.25 at x 0.52.
    const bool cone = p.x > 0.33f && p.x < 0.52f && std::abs(p.y - 0.5f) < 0.08f + (p.x - 0.33f) * 0.9f;
    const glm::vec2 d = p - glm::vec2(0.50f, 0.5f);
    const float r = glm::length(d);
    // Two arcs, at radii 0.12 and 0.22, cut to a wedge of about 50 degrees above and below the
    // axis.
    const bool waves = d.x > 0.0f && std::abs(d.y) < d.x * 1.2f && (std::abs(r - 0.12f) < 0.03f || std::abs(r - 0.22f) < 0.03f);
    return box || cone || waves ? 1.0f : 0.0f;
}

float SkinPainter::NoteGlyph(glm::vec2 p) {
    // Stretching y by 1.4 before measuring flattens the circle into an oval 0.08 by about 0.057.
    // The second head, stem and beam end are the first ones moved by (0.28, -0.06), so move them
    // together.
    const bool head1 = glm::length((p - glm::vec2(0.36f, 0.68f)) * glm::vec2(1.0f, 1.4f)) < 0.08f;
    const bool head2 = glm::length((p - glm::vec2(0.64f, 0.62f)) * glm::vec2(1.0f, 1.4f)) < 0.08f;
    const bool stem1 = std::abs(p.x - 0.43f) < 0.025f && p.y > 0.30f && p.y < 0.68f;
    const bool stem2 = std::abs(p.x - 0.71f) < 0.025f && p.y > 0.24f && p.y < 0.62f;
    const bool beam = Segment(p, {0.43f, 0.31f}, {0.71f, 0.25f}) < 0.045f;
    return head1 || head2 || stem1 || stem2 || beam ? 1.0f : 0.0f;
}

float SkinPainter::LeftHandGlyph(glm::vec2 p) {
    // A phone on its side with the steering pad on the left: the left-handed layout.
    const float frame = RoundRect(p - glm::vec2(0.5f), glm::vec2(0.27f, 0.17f), 0.04f);
    // Keeps only the outermost 0.03 of the frame, leaving the inside clear for the pad and the
    // knob.
    const bool rim = frame < 0.0f && frame > -0.03f;
    const bool pad = RoundRect(p - glm::vec2(0.36f, 0.56f), glm::vec2(0.07f, 0.05f), 0.02f) < 0.0f;
    const bool knob = glm::length(p - glm::vec2(0.64f, 0.56f)) < 0.035f;
    return rim || pad || knob ? 1.0f : 0.0f;
}

TexturePtr SkinPainter::RoundIcon(int side, const glm::vec4& face, const Shape& glyph) {
    return paint(side, [=](glm::vec2 p) {
        const float r = glm::length(p - glm::vec2(0.5f));
        if (r > 0.48f) return glm::vec4(0.0f);
        // Shades from the face colour at the top to 60 per cent of it at the bottom, at the same
        // alpha. The ring and then the glyph replace this colour, so the glyph wins where they
        // meet.
        glm::vec4 c = glm::mix(face, glm::vec4(glm::vec3(face) * 0.6f, face.w), std::clamp(p.y, 0.0f, 1.0f));
        if (r > 0.43f) c = glm::vec4(1.0f, 1.0f, 1.0f, 0.85f);
        if (glyph(p) > 0.0f) c = glm::vec4(1.0f);
        return c;
    });
}

TexturePtr SkinPainter::Icon(int side, const glm::vec4& color, const Shape& glyph) {
    return paint(side, [=](glm::vec2 p) {
        const float g = glyph(p);
        // Three cases: 0 is clear, a value between 0 and 1 is white, and 1 takes the icon's
        // colour.
        if (g <= 0.0f) return glm::vec4(0.0f);
        return g < 1.0f ? glm::vec4(1.0f) : color;
    });
}

TexturePtr SkinPainter::Glow(int side, const glm::vec4& color) {
    return paint(side, [=](glm::vec2 p) {
        // r is 1 at the middle of each side and about 1.41 in the corners, where the clamp below
        // keeps the alpha at 0. The white core ends at r 0.4; at r 0.5 the alpha is about 0.33.
        // The alpha of the given colour is not used.
        const float r = glm::length(p - glm::vec2(0.5f)) * 2.0f;
        const float core = std::clamp(1.0f - r * 2.5f, 0.0f, 1.0f);
        const glm::vec3 rgb = glm::mix(glm::vec3(color), glm::vec3(1.0f), core);
        return withAlpha(glm::vec4(rgb, 1.0f), std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 1.6f));
    });
}

TexturePtr SkinPainter::TrackThumb(const std::vector<glm::vec2>& line, int w, int h) {
    // Coverage is gathered for road and centre line separately and coloured at the end, so a later
    // stretch of road cannot cover the centre line where the course crosses itself. The local
    // paint hides the function of that name.
    std::vector<float> road(static_cast<size_t>(w) * h, 0.0f), paint(static_cast<size_t>(w) * h, 0.0f);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec2& p : line) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float margin = 8.0f;
    // At least 1 in each direction, so a single point or a dead straight course does not divide by
    // zero. An empty line also gets through and yields plain grass.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1.0f));
    // The smaller scale keeps the proportions: a 400 x 100 course in a 128 x 72 picture takes 112
    // / 400 = 0.28, not 56 / 100. Both w and h must be above 16, or the margins leave no room.
    const float k = std::min((w - 2 * margin) / span.x, (h - 2 * margin) / span.y);
    const glm::vec2 off = glm::vec2(w, h) * 0.5f - (lo + hi) * 0.5f * k;
    // North up: world z grows up the picture.
    auto toPx = [&](glm::vec2 p) { return glm::vec2(p.x * k + off.x, h - (p.y * k + off.y)); };
    auto stamp = [&](std::vector<float>& buf, glm::vec2 c, float r) {
        for (int y = std::max(0, static_cast<int>(c.y - r - 1)); y <= std::min(h - 1, static_cast<int>(c.y + r + 1)); ++y) {
            for (int x = std::max(0, static_cast<int>(c.x - r - 1)); x <= std::min(w - 1, static_cast<int>(c.x + r + 1)); ++x) {
                const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - c);
                float& v = buf[static_cast<size_t>(y) * w + x];
                // A soft disc: full up to r - 0.5 and gone at r + 0.5. Taking the maximum keeps
                // overlapping stamps from adding up and thickening the edge.
                v = std::max(v, std::clamp(r + 0.5f - d, 0.0f, 1.0f));
            }
        }
    };
    // Joins neighbouring points only; a closed course has to repeat its first point at the end.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a = toPx(line[i]), b = toPx(line[i + 1]);
        // Steps stay below 1.4 pixels, close enough for the stamps to merge: 10 pixels give 14
        // steps of about 0.71.
        const int n = std::max(1, static_cast<int>(glm::length(b - a) / 0.7f));
        for (int s = 0; s <= n; ++s) {
            const glm::vec2 p = glm::mix(a, b, static_cast<float>(s) / n);
            stamp(road, p, 3.2f);
            stamp(paint, p, 0.7f);
        }
    }
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = static_cast<float>(y) / h;
            glm::vec4 c = glm::mix(glm::vec4(0.20f, 0.42f, 0.25f, 1), glm::vec4(0.12f, 0.28f, 0.18f, 1), v);
            const size_t i = static_cast<size_t>(y) * w + x;
            c = glm::mix(c, glm::vec4(0.30f, 0.31f, 0.35f, 1), road[i]);
            c = glm::mix(c, glm::vec4(0.95f, 0.85f, 0.40f, 1), paint[i] * 0.8f);
            t->setPixel(x, y, c);
        }
    }
    if (!line.empty()) {
        const glm::vec2 s = toPx(line.front());
        // A disc of radius 3 pixels. The margin of 8 around the course keeps it inside the
        // picture.
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                if (x * x + y * y <= 9) t->setPixel(static_cast<int>(s.x) + x, static_cast<int>(s.y) + y, {1.0f, 0.25f, 0.2f, 1.0f});
    }
    t->filter = engine::render::TextureFilter::Linear;
    t->wrap = engine::render::TextureWrap::Clamp;
    t->apply();
    return t;
}

}  // namespace content
