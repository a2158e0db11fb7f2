/*
 * Gives a 3D sprite one mesh and passes textures on to it; the model path is stored and checked
 * for existence, but the model is not read here.
 */
#include "eng/sprite3d.h"

#include "eng/files.h"
#include "eng/log.h"
#include "eng/texture_cache.h"

namespace eng {

Mesh* Mesh::create() {
    auto* m = new Mesh();
    m->autorelease();
    return m;
}

void Mesh::setTexture(const std::string& path) { texture_ = TextureCache::add(path); }

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    auto* s = new Sprite3D();
    s->initWithFile(modelPath);
    s->autorelease();
    return s;
}

Sprite3D::~Sprite3D() {
    if (mesh_) mesh_->release();
}

bool Sprite3D::initWithFile(const std::string& modelPath) {
    modelPath_ = modelPath;
    if (!mesh_) {
        mesh_ = Mesh::create();
        // The mesh comes back autoreleased, so this retain keeps it alive until the destructor
        // releases it. A second init reuses the mesh.
        mesh_->retain();
    }
    // Checked after the mesh is made, so setTexture has a mesh to reach even when the model is
    // missing.
    if (!Files::exists(modelPath)) {
        log("Sprite3D: no model file " + modelPath);
        return false;
    }
    return true;
}

void Sprite3D::setTexture(const std::string& path) { setTexture(TextureCache::add(path)); }

void Sprite3D::setTexture(TexturePtr texture) {
    texture_ = texture;
    if (mesh_) mesh_->setTexture(std::move(texture));
}

} // namespace eng
