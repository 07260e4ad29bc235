/*
 * Picks a new velocity for a moving agent by scoring candidates against circles and wall segments
 * in the xz plane. A caller clears the obstacle lists, adds obstacles and then asks for a sample;
 * the lists persist between queries until they are cleared. The sampling call first derives
 * per-obstacle data for the agent and stores the parameters and two inverses in the object, which
 * the scoring reads. It tries a pattern of rings around the biased desired velocity, then repeats
 * around the best candidate with half the radius.
 */
#include "Runtime/NavMesh/Detour/ObstacleAvoidance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"

namespace Nav
{
namespace ObstacleAvoidanceCpp
{
constexpr float kPi = 3.14159265f;

float Dot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}

float Perp2D(const float* u, const float* v)
{
    return u[2] * v[0] - u[0] * v[2];
}

float Dist2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dz * dz);
}

float TriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float acx = c[0] - a[0], acz = c[2] - a[2];
    return acx * abz - abx * acz;
}

void Normalize2D(float* v)
{
    float d = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    if (d == 0)
        return;
    d = 1.0f / d;
    v[0] *= d;
    v[2] *= d;
}

// dest must not be v itself: dest[0] is written before v[0] is read for dest[2].
void Rotate2D(float* dest, const float* v, float ang)
{
    const float c = std::cos(ang), s = std::sin(ang);
    dest[0] = v[0] * c - v[2] * s;
    dest[2] = v[0] * s + v[2] * c;
    dest[1] = v[1];
}

// Times at which circle c0 moving with v touches circle c1, entering and leaving.
bool SweepCircleCircle(const float* c0, float r0, const float* v, const float* c1, float r1, float& tmin, float& tmax)
{
    constexpr float kEps = 0.0001f;
    const float s[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    const float r = r0 + r1;
    const float c = Dot2D(s, s) - r * r;
    float a = Dot2D(v, v);
    if (a < kEps)
        return false; // not moving
    const float b = Dot2D(v, s);
    // Contact times solve a*t*t - 2*b*t + c = 0. With centres 5 apart, both radii 1 and a closing
    // speed of 1, c is 21, b is 5 and d is 4, giving times 3 and 7. A negative d means the circles
    // never touch.
    const float d = b * b - a * c;
    if (d < 0.0f)
        return false;
    a = 1.0f / a;
    const float rd = std::sqrt(d);
    tmin = (b - rd) * a;
    tmax = (b + rd) * a;
    return true;
}

bool IsectRaySeg(const float* ap, const float* u, const float* bp, const float* bq, float& t)
{
    const float v[3] = {bq[0] - bp[0], bq[1] - bp[1], bq[2] - bp[2]};
    const float w[3] = {ap[0] - bp[0], ap[1] - bp[1], ap[2] - bp[2]};
    float d = Perp2D(u, v);
    if (std::fabs(d) < 1e-6f)
        return false;
    d = 1.0f / d;
    // t counts in lengths of u, so with a velocity as u it is a time, and hits later than 1 are
    // refused. For u = (2, 0, 0) from the origin and a wall across x = 1, t is 0.5.
    t = Perp2D(v, w) * d;
    if (t < 0 || t > 1)
        return false;
    const float s = Perp2D(u, w) * d;
    return s >= 0 && s <= 1;
}
} // namespace ObstacleAvoidanceCpp

dtObstacleAvoidanceParams dtDefaultObstacleAvoidanceParams()
{
    dtObstacleAvoidanceParams params;
    params.velBias = 0.7f;
    params.weightDesVel = 0.2f;
    params.weightCurVel = 0.1f;
    params.weightSide = 0.8f;
    params.weightToi = 1.0f;
    params.horizTime = 2.0f;
    params.gridSize = 0;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    return params;
}

void dtObstacleAvoidanceQuery::reset()
{
    m_ncircles = 0;
    m_nsegments = 0;
}

void dtObstacleAvoidanceQuery::addCircle(const float* pos, float rad, const float* vel, const float* dvel, float weight)
{
    // A circle beyond the capacity is ignored. The dp and np fields of a stored one are filled
    // later by prepare.
    if (m_ncircles >= kMaxCircles)
        return;
    Circle& cir = m_circles[m_ncircles++];
    std::memcpy(cir.p, pos, sizeof(cir.p));
    std::memcpy(cir.vel, vel, sizeof(cir.vel));
    std::memcpy(cir.dvel, dvel, sizeof(cir.dvel));
    cir.rad = rad;
    cir.weight = weight;
}

// The order of p and q matters once the agent touches the wall: processSample then treats one side
// of the directed segment as the free one.
void dtObstacleAvoidanceQuery::addSegment(const float* p, const float* q)
{
    if (m_nsegments >= kMaxSegments)
        return;
    Segment& seg = m_segments[m_nsegments++];
    std::memcpy(seg.p, p, sizeof(seg.p));
    std::memcpy(seg.q, q, sizeof(seg.q));
    seg.touch = false;
}

void dtObstacleAvoidanceQuery::prepare(const float* pos, const float* dvel)
{
    using namespace ObstacleAvoidanceCpp;
    for (int i = 0; i < m_ncircles; ++i)
    {
        Circle& cir = m_circles[i];
        const float orig[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            cir.dp[k] = cir.p[k] - pos[k];
        Normalize2D(cir.dp);
        const float dv[3] = {cir.dvel[0] - dvel[0], cir.dvel[1] - dvel[1], cir.dvel[2] - dvel[2]};
        // Pass on the side the circle is not already heading to.
        const float a = TriArea2D(orig, cir.dp, dv);
        cir.np[1] = 0;
        // Seen from the other agent, dp and dv both flip and a stays the same, so both take the
        // same branch and get opposite np directions. The margin keeps exact head-on meetings,
        // where a is 0, in the first branch.
        if (a < 0.01f)
        {
            cir.np[0] = -cir.dp[2];
            cir.np[2] = cir.dp[0];
        }
        else
        {
            cir.np[0] = cir.dp[2];
            cir.np[2] = -cir.dp[0];
        }
    }
    for (int i = 0; i < m_nsegments; ++i)
    {
        Segment& seg = m_segments[i];
        constexpr float kTouch = 0.01f;
        float t;
        seg.touch = dtDistancePtSegSqr2D(pos, seg.p, seg.q, t) < kTouch * kTouch;
    }
}

// Lower is better. A sample that is given up early returns minPenalty itself, which the caller's
// strict comparison then discards.
float dtObstacleAvoidanceQuery::processSample(const float* vcand, const float* pos, float rad, const float* vel,
                                              const float* dvel, float minPenalty) const
{
    using namespace ObstacleAvoidanceCpp;
    const float vpen = m_params.weightDesVel * (Dist2D(vcand, dvel) * m_invVmax);
    const float vcpen = m_params.weightCurVel * (Dist2D(vcand, vel) * m_invVmax);

    // The hit time below which this sample cannot beat the best one so far.
    const float minPen = minPenalty - vpen - vcpen;
    // Solves the time penalty at the end for the hit time. With minPen 2, weightToi 1 and
    // horizTime 2 it is 0.8: an earlier hit already costs more than 2, before the side penalty is
    // added.
    const float tThreshold = (m_params.weightToi / minPen - 0.1f) * m_params.horizTime;
    if (tThreshold - m_params.horizTime > -FLT_EPSILON)
        return minPenalty;

    float tmin = m_params.horizTime;
    float side = 0;
    int nside = 0;
    for (int i = 0; i < m_ncircles; ++i)
    {
        const Circle& cir = m_circles[i];
        // Velocity relative to the circle, with this agent's share of the avoidance.
        float vab[3];
        // A weight of 0.5 subtracts the mean of both current velocities, a weight of 1 the
        // circle's velocity alone.
        for (int k = 0; k < 3; ++k)
            vab[k] = vcand[k] - (vel[k] + cir.weight * (cir.vel[k] - vel[k]));
        // Above 0 only for relative motion towards the np side that does not retreat from the
        // circle at a speed of 1 or more.
        side += std::clamp(std::min(Dot2D(cir.dp, vab) * 0.5f + 0.5f, Dot2D(cir.np, vab) * 2), 0.0f, 1.0f);
        nside++;

        float htmin = 0, htmax = 0;
        if (!SweepCircleCircle(pos, rad, vab, cir.p, cir.rad, htmin, htmax))
            continue;
        // Overlapping already: avoid more.
        if (htmin < 0.0f && htmax > 0.0f)
            htmin = -htmin * 0.5f;
        // A circle already passed keeps a negative time and is skipped; an overlap entered at -1
        // has become a hit at 0.5.
        if (htmin >= 0.0f && htmin < tmin)
        {
            tmin = htmin;
            if (tmin < tThreshold)
                return minPenalty;
        }
    }

    for (int i = 0; i < m_nsegments; ++i)
    {
        const Segment& seg = m_segments[i];
        float htmin = 0;
        if (seg.touch)
        {
            // Right at the wall: moving away is free, anything else hits now.
            const float sdir[3] = {seg.q[0] - seg.p[0], seg.q[1] - seg.p[1], seg.q[2] - seg.p[2]};
            // For a wall running along +x this normal is +z, so candidates with a -z part are
            // free.
            const float snorm[3] = {-sdir[2], 0, sdir[0]};
            if (Dot2D(snorm, vcand) < 0.0f)
                continue;
            htmin = 0.0f;
        }
        else if (!IsectRaySeg(pos, vcand, seg.p, seg.q, htmin))
            continue;
        // Walls weigh less than agents.
        htmin *= 2.0f;
        if (htmin < tmin)
        {
            tmin = htmin;
            if (tmin < tThreshold)
                return minPenalty;
        }
    }

    if (nside)
        side /= float(nside);
    const float spen = m_params.weightSide * side;
    // The 0.1 keeps the term finite: a hit at time 0 costs 10 times weightToi, a path free up to
    // the horizon weightToi / 1.1.
    const float tpen = m_params.weightToi * (1.0f / (0.1f + tmin * m_invHorizTime));
    return vpen + vcpen + spen + tpen;
}

// Returns how many candidates were handed to processSample. Both early exits return 0 but still
// write nvel; the first copies dvel without limiting it to vmax.
int dtObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* pos, float rad, float vmax, const float* vel,
                                                     const float* dvel, float* nvel,
                                                     const dtObstacleAvoidanceParams* params)
{
    using namespace ObstacleAvoidanceCpp;
    // Nothing to avoid, or nowhere to go.
    if (m_ncircles == 0 && m_nsegments == 0)
    {
        std::memcpy(nvel, dvel, sizeof(float) * 3);
        return 0;
    }
    nvel[0] = nvel[1] = nvel[2] = 0;
    if (vmax < 1e-5f)
        return 0;

    prepare(pos, dvel);
    m_params = *params;
    m_invHorizTime = 1.0f / m_params.horizTime;
    m_invVmax = vmax > 0 ? 1.0f / vmax : FLT_MAX;

    // Rings of samples turned towards the desired velocity, every other ring
    // offset by half a division.
    float pat[(kMaxPatternDivs * kMaxPatternRings + 1) * 2];
    int npat = 0;
    // Clamped to the sizes pat is declared with, so the loops below cannot write past its end.
    const int nd = std::clamp(int(m_params.adaptiveDivs), 1, kMaxPatternDivs);
    const int nr = std::clamp(int(m_params.adaptiveRings), 1, kMaxPatternRings);
    const int depth = int(m_params.adaptiveDepth);
    const float da = (1.0f / float(nd)) * kPi * 2;
    const float ca = std::cos(da);
    const float sa = std::sin(da);

    float ddir[6];
    std::memcpy(ddir, dvel, sizeof(float) * 3);
    Normalize2D(ddir);
    Rotate2D(ddir + 3, ddir, da * 0.5f);

    pat[npat * 2 + 0] = 0;
    pat[npat * 2 + 1] = 0;
    npat++;
    for (int j = 0; j < nr; ++j)
    {
        const float r = float(nr - j) / float(nr);
        pat[npat * 2 + 0] = ddir[(j % 2) * 3] * r;
        pat[npat * 2 + 1] = ddir[(j % 2) * 3 + 2] * r;
        float* last1 = pat + npat * 2;
        float* last2 = last1;
        npat++;
        for (int i = 1; i < nd - 1; i += 2)
        {
            // One step clockwise and one counter-clockwise.
            pat[npat * 2 + 0] = last1[0] * ca + last1[1] * sa;
            pat[npat * 2 + 1] = -last1[0] * sa + last1[1] * ca;
            pat[npat * 2 + 2] = last2[0] * ca - last2[1] * sa;
            pat[npat * 2 + 3] = last2[0] * sa + last2[1] * ca;
            last1 = pat + npat * 2;
            last2 = last1 + 2;
            npat += 2;
        }
        // With an even division count the pairs leave one point out: 8 divisions give the first
        // point and three pairs, and the eighth is added here.
        if ((nd & 1) == 0)
        {
            pat[npat * 2 + 0] = last2[0] * ca - last2[1] * sa;
            pat[npat * 2 + 1] = last2[0] * sa + last2[1] * ca;
            npat++;
        }
    }

    // The bias splits the speed range between centre and radius: with vmax 3.5, velBias 0.7 and a
    // desired speed of 3.5, the search starts at 2.45 with radius 1.05 and just reaches 3.5.
    float cr = vmax * (1.0f - m_params.velBias);
    float res[3] = {dvel[0] * m_params.velBias, 0, dvel[2] * m_params.velBias};
    int ns = 0;
    for (int k = 0; k < depth; ++k)
    {
        float minPenalty = FLT_MAX;
        float bvel[3] = {0, 0, 0};
        for (int i = 0; i < npat; ++i)
        {
            const float vcand[3] = {res[0] + pat[i * 2 + 0] * cr, 0, res[2] + pat[i * 2 + 1] * cr};
            if (vcand[0] * vcand[0] + vcand[2] * vcand[2] > (vmax + 0.001f) * (vmax + 0.001f))
                continue;
            const float penalty = processSample(vcand, pos, rad, vel, dvel, minPenalty);
            ns++;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                std::memcpy(bvel, vcand, sizeof(bvel));
            }
        }
        std::memcpy(res, bvel, sizeof(res));
        // A first radius of 1.05 is followed by 0.525 and 0.2625, each pass refining around the
        // last best candidate.
        cr *= 0.5f;
    }
    std::memcpy(nvel, res, sizeof(res));
    return ns;
}

} // namespace Nav
