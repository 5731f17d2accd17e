#pragma once
// GPU copies of meshes and textures: upload on first use or after a change, release with the
// CPU object. Only the render system's thread (the main thread) calls these.

namespace Engine {

class Mesh;
class Texture;

namespace GpuResources {

/// Set by the renderer while its GL context exists; releases after that are skipped (the
/// context took the objects with it). Each new context gets a new number, so handles made in an
/// earlier context are made again rather than used.
void SetContextAlive(bool alive);
bool ContextAlive();
/// Uploads when the GPU copy is missing or older than the CPU data.
void Sync(Mesh& mesh);
void Sync(Texture& texture);
void ReleaseMesh(Mesh& mesh);
void ReleaseTexture(Texture& texture);

}  // namespace GpuResources
}  // namespace Engine
