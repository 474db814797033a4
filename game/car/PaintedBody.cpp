#include "game/car/PaintedBody.h"

#include "engine/base/Log.h"
#include "engine/render/ImageCodec.h"

#include <filesystem>

bool PaintedBody::IsValidId(std::string_view id) {
    if (id.empty() || id == "." || id.find("..") != std::string_view::npos) return false;
    for (char c : id) {
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    return true;
}

std::string PaintedBody::PathOf(const std::string& dataDir, std::string_view id) {
    if (dataDir.empty()) return {};
    if (!IsValidId(id)) {
        engine::logf(engine::LogLevel::Warning, "paint: car id '{}' refused for a file name", id);
        return {};
    }
    return dataDir + "/" + std::string(id) + ".Png";
}

engine::render::TexturePtr PaintedBody::Load(const std::string& dataDir, std::string_view id) {
    const std::string path = PathOf(dataDir, id);
    if (path.empty()) return nullptr;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)) || ec) return nullptr;
    engine::render::ImageLimits limits;
    limits.maxSide = kMaxSide;
    limits.maxFileBytes = kMaxBytes;
    engine::Result<engine::render::TexturePtr> t = engine::render::ImageCodec::tryLoad(path, limits);
    if (!t) {
        engine::logf(engine::LogLevel::Warning, "paint: '{}' refused ({}); stock paint", path, t.error().message);
        return nullptr;
    }
    return t.value();
}

bool PaintedBody::Save(const engine::render::Texture& texture, const std::string& dataDir, std::string_view id) {
    const std::string path = PathOf(dataDir, id);
    if (path.empty()) return false;
    return engine::render::ImageCodec::saveJpeg(texture, path, kJpegQuality);
}

bool PaintedBody::Remove(const std::string& dataDir, std::string_view id) {
    const std::string path = PathOf(dataDir, id);
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) engine::logf(engine::LogLevel::Warning, "paint: cannot delete '{}' ({})", path, ec.message());
    return !std::filesystem::exists(path, ec);
}
