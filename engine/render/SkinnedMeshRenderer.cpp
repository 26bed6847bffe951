/*
 * Computes the posed vertices of a skinned mesh on the CPU by blending up to four bone matrices
 * per vertex. The bounds come from the same bake, so each call to bounds() copies and skins the
 * whole mesh.
 */
#include "engine/render/SkinnedMeshRenderer.h"

Bounds SkinnedMeshRenderer::bounds() const
{
    if (!sharedMesh)
        return Bounds(transform()->position(), Vector3(0.0f));
    Mesh baked;
    BakeMesh(baked);
    return baked.bounds().Transformed(transform()->localToWorldMatrix());
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const
{
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    out = *sharedMesh;
    out.boneWeights.clear();
    out.bindposes.clear();
    const Mesh& src = *sharedMesh;
    // Weights must match the vertices one to one; otherwise the mesh keeps its unposed shape.
    bool skinned = !bones.empty() && src.boneWeights.size() == src.vertices.size();
    if (skinned) {
        // Per bone: mesh space -> bind-pose bone space -> current world -> this object.
        Matrix4 toLocal = transform()->worldToLocalMatrix();
        // Identity is the fallback for a missing bone or bind pose.
        std::vector<Matrix4> skin(bones.size(), Matrix4(1.0f));
        for (std::size_t i = 0; i < bones.size(); ++i)
            if (Transform* bone = bones[i].get(); bone && i < src.bindposes.size())
                skin[i] = toLocal * bone->localToWorldMatrix() * src.bindposes[i];
        for (std::size_t v = 0; v < src.vertices.size(); ++v) {
            const BoneWeight& w = src.boneWeights[v];
            Vector4 p(0.0f);
            Vector3 n(0.0f);
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                int b = w.boneIndex[k];
                if (w.weight[k] <= 0.0f || b < 0 || static_cast<std::size_t>(b) >= skin.size())
                    continue;
                p += w.weight[k] * (skin[b] * Vector4(src.vertices[v], 1.0f));
                // The w of 0 keeps the bone's translation out of the normal.
                if (v < src.normals.size())
                    n += w.weight[k] * Vector3(skin[b] * Vector4(src.normals[v], 0.0f));
                total += w.weight[k];
            }
            if (total > 0.0f) {
                // Dividing by the weights actually used makes up for skipped or unnormalised ones:
                // 0.5 and 0.25 give a total of 0.75. With a total of 0 the copied position stays.
                out.vertices[v] = Vector3(p) / total;
                if (v < out.normals.size() && glm::length(n) > 0.0f)
                    out.normals[v] = glm::normalize(n);
            }
        }
    }
    out.RecalculateBounds();
}
