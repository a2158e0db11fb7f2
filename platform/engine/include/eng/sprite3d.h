#pragma once
// A 3D model node and its mesh, as far as the game uses them: which model
// file and which texture. Nothing is drawn.
#include <string>

#include "eng/node.h"
#include "eng/texture.h"

namespace eng {

class Mesh : public Ref {
public:
    static Mesh* create();
    void setTexture(TexturePtr texture) { texture_ = std::move(texture); }
    void setTexture(const std::string& path);
    const TexturePtr& getTexture() const { return texture_; }

private:
    TexturePtr texture_;
};

class Sprite3D : public Node {
public:
    // A model file read by path; a missing file gives an empty model.
    static Sprite3D* create(const std::string& modelPath);
    ~Sprite3D() override;
    bool initWithFile(const std::string& modelPath);
    const std::string& getModelPath() const { return modelPath_; }
    void setTexture(const std::string& path);
    void setTexture(TexturePtr texture);
    const TexturePtr& getTexture() const { return texture_; }
    // The model's one mesh, kept by the sprite.
    Mesh* getMesh() const { return mesh_; }

private:
    std::string modelPath_;
    TexturePtr texture_;
    Mesh* mesh_ = nullptr;
};

} // namespace eng
