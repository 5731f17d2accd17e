/*
 * Creates, refreshes and deletes the GL objects behind meshes and textures, whose handles are
 * stored in those CPU objects themselves. Each handle set is stamped with the context number it
 * was made in and the data version it was uploaded from. Sync compares both stamps to choose
 * between creating, uploading again and returning early, and the release functions use the context
 * stamp to decide whether the handles may still be deleted.
 */
#include "engine/render/GpuResources.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace Engine::GpuResources {

namespace {
bool contextAlive = false;
uint32_t contextNumber = 0;
}

void SetContextAlive(bool alive) {
    // Only the change from dead to alive counts: repeated calls with true keep the number, while
    // losing context 1 and gaining another gives 2, which makes handles stamped 1 stale.
    if (alive && !contextAlive) ++contextNumber;
    contextAlive = alive;
}
bool ContextAlive() { return contextAlive; }

void Sync(Mesh& mesh) {
    if (mesh.gpuContext != contextNumber) {
        // The handles are dropped without a delete call, because in the current context the same
        // numbers may belong to other objects.
        mesh.gpuVao = mesh.gpuVbo = mesh.gpuIbo = 0;
        mesh.gpuContext = contextNumber;
    }
    if (mesh.gpuVao != 0 && mesh.gpuVersion == mesh.Version()) return;
    if (mesh.gpuVao == 0) {
        glGenVertexArrays(1, &mesh.gpuVao);
        glGenBuffers(1, &mesh.gpuVbo);
        glGenBuffers(1, &mesh.gpuIbo);
    }
    glBindVertexArray(mesh.gpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Per-instance placement and colours (locations 4..10): the renderer points them into its
    // instance buffer before each draw.
    for (GLuint location = 4; location <= 10; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    // Unbinding keeps later buffer and attribute calls from altering this mesh's recorded state.
    glBindVertexArray(0);
    mesh.gpuVersion = mesh.Version();
    mesh.gpuIndexCount = static_cast<uint32_t>(mesh.indices.size());
}

void Sync(Texture& texture) {
    if (texture.gpuContext != contextNumber) {
        texture.gpuTexture = 0;
        texture.gpuContext = contextNumber;
    }
    if (texture.gpuTexture != 0 && texture.gpuVersion == texture.Version()) return;
    if (texture.gpuTexture == 0) glGenTextures(1, &texture.gpuTexture);
    glBindTexture(GL_TEXTURE_2D, texture.gpuTexture);
    // Rows are read as tightly packed bytes, whatever alignment was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels().data());
    const GLint filter = texture.linearFilter ? GL_LINEAR : GL_NEAREST;
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    texture.gpuVersion = texture.Version();
}

void ReleaseMesh(Mesh& mesh) {
    // Handles from an earlier context are only forgotten: deleting them here could destroy
    // unrelated objects that reuse the numbers.
    if (contextAlive && mesh.gpuContext == contextNumber && mesh.gpuVao != 0) {
        glDeleteVertexArrays(1, &mesh.gpuVao);
        glDeleteBuffers(1, &mesh.gpuVbo);
        glDeleteBuffers(1, &mesh.gpuIbo);
    }
    mesh.gpuVao = mesh.gpuVbo = mesh.gpuIbo = 0;
}

void ReleaseTexture(Texture& texture) {
    if (contextAlive && texture.gpuContext == contextNumber && texture.gpuTexture != 0) glDeleteTextures(1, &texture.gpuTexture);
    texture.gpuTexture = 0;
}

}  // namespace Engine::GpuResources
