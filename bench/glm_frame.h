// The tracer's per-pixel algorithm written on GLM, as a user would write it, for comparison.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

// Internal linkage: each file that includes this is built with its own flags and keeps its own
// copy of the pixel loop, into which GLM's functions are inlined (all but the matrix inverse,
// which runs once a frame).
namespace
{

void RenderGlmFrame(unsigned char* frame)
{
    constexpr int SIZE = 512;
    const glm::mat4 world_to_view =
        glm::lookAtLH(glm::vec3(0, 1, 5), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
    const glm::mat4 view_to_proj = glm::perspectiveLH_ZO(1.0471976f, 1.0f, 0.01f, 100.0f);
    // GLM multiplies column vectors on the right, so the world-to-projection matrix is P · V.
    const glm::mat4 proj_to_world = glm::inverse(view_to_proj * world_to_view);
    const glm::vec3 center(0, 1, 0);
    const glm::vec3 sphere(1.0f, 0.9f, 0.5f);
    const glm::vec3 background(0.25f, 0.4f, 0.5f);

    for (int i = 0; i < SIZE; ++i)
    {
        for (int j = 0; j < SIZE; ++j)
        {
            const float u = (j + 0.5f) / SIZE;
            const float v = (i + 0.5f) / SIZE;
            glm::vec4 ray_start = proj_to_world * glm::vec4(1 - 2 * u, 1 - 2 * v, 0, 1);
            glm::vec4 ray_to = proj_to_world * glm::vec4(1 - 2 * u, 1 - 2 * v, 1, 1);
            ray_start /= ray_start.w;
            ray_to /= ray_to.w;
            const glm::vec4 ray_dir = glm::normalize(ray_to - ray_start);

            const glm::vec3 xc = glm::vec3(ray_start) - center;
            const float b = glm::dot(glm::vec3(ray_dir), xc);
            const float c = glm::dot(xc, xc);
            const float d = b * b - c + 1.0f;
            // A hit: the far root is not negative, i.e. the centre is ahead or the start inside.
            const glm::vec3 col = d >= 0 && (b <= 0 || c <= 1) ? sphere : background;

            unsigned char* p = frame + (i * SIZE + j) * 4;
            p[0] = static_cast<unsigned char>(static_cast<int>(col.r * 255.9));
            p[1] = static_cast<unsigned char>(static_cast<int>(col.g * 255.9));
            p[2] = static_cast<unsigned char>(static_cast<int>(col.b * 255.9));
        }
    }
}

} // namespace
