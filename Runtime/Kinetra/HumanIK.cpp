/*
 * Bends a posed humanoid towards its look-at target and its four hand and foot goals. HumanSolveIK
 * drives the work: first spine, chest, neck, head and eyes turn to the target, then each limb
 * reaches for its goal position, then hands and feet take their goal rotations. Local and global
 * poses are edited side by side; a change to one node leaves the global transforms below it stale
 * until the chain is recomputed, which is why chain updates sit between the steps. The result is
 * the local pose, and the global pose may be partly stale on return.
 */
#include "Runtime/Kinetra/HumanIK.h"

#include <cmath>

#include "Runtime/Kinetra/Muscle.h"

namespace kinetra
{
namespace HumanIKDetail
{
// Null means the node has no axes: the node or its axes id is out of range, or the array is
// absent. Callers then fall back to a neutral rotation.
const Axes* AxesOfNode(const Skeleton& skeleton, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_Count)
        return nullptr;
    const int32_t id = skeleton.m_Node.Get()[node].m_AxesId;
    const Axes* axes = skeleton.m_AxesArray.Get();
    return id >= 0 && uint32_t(id) < skeleton.m_AxesCount && axes != nullptr ? &axes[id] : nullptr;
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The shortest turn from a to b, unnormalised w included: (a × b, a · b + |a||b|).
float4 ShortestTurn(const float4& a, const float4& b)
{
    // For a = (1,0,0) and b = (0,2,0) this gives (0,0,2) with w = 0 + 2, which normalises to a
    // quarter turn about z. Neither input needs unit length.
    float4 r = Cross3(a, b);
    r.w = Dot3(a, b) + std::sqrt(Dot3(a, a) * Dot3(b, b));
    return r;
}

// nlerp from a towards b by w, b taken from a's hemisphere.
float4 Towards(const float4& a, const float4& b, float w)
{
    // q and -q are the same rotation, so b's sign is matched to a's first; otherwise the blend
    // could take the long way round. w 0 keeps a, w 1 gives b.
    return Normalize(a + w * (SignOfDot(a, b) * b - a));
}

// Bundles the description with the two poses being edited. It holds references only, so the poses
// must outlive it, and its node helpers expect a mapped node, not -1.
struct Solver
{
    const Human& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;

    int32_t Node(int bone) const { return human.m_HumanBoneIndex[bone]; }
    xform& G(int32_t node) { return global.m_X.Get()[node]; }
    void Chain(int32_t node, int32_t stop) { SkeletonPoseComputeGlobalChain(skeleton, local, global, node, stop); }
    // Applies a turn given in global space, then derives the node's local rotation from it.
    // Descendants keep their old global transforms until Chain is called.
    void Apply(int32_t node, const float4& turn)
    {
        G(node).q = Normalize(QuatMul(turn, G(node).q));
        SkeletonPoseComputeLocalQChain(skeleton, global, local, node, node);
    }
    float4 GoalRotation(int32_t node) { return HumanGetGoalRotation(human, node, G(node).q); }
    // The head's position, or the point between the eyes when both are mapped.
    float4 LookOrigin()
    {
        const xform& head = G(Node(kHead));
        const int32_t left = Node(kLeftEye);
        const int32_t right = Node(kRightEye);
        const SkeletonPose* rest = human.m_SkeletonPose.Get();
        if (left < 0 || right < 0 || rest == nullptr)
            return head.t;
        const xform* x = rest->m_X.Get();
        // The eyes' rest translations serve as offsets in the head's frame, so the origin follows
        // the head but not the current rotation of the eyes.
        const float4 mean = 0.5f * (x[left].t + x[right].t);
        return head.t + QuatRotate(head.q, head.s * mean);
    }
    void LookAt(int32_t node, const float4& origin, const float4& goalRotation, const float4& axis,
                const float4& target, float weight)
    {
        Apply(node, HumanLookAtRotation(G(node), origin, goalRotation, axis, target, weight));
    }
};
} // namespace HumanIKDetail

// The order is left foot, right foot, left hand, right hand; HumanSolveIK relies on goals 0 and 1
// being legs. An unknown goal gives -1 for each bone.
HumanGoalLimb HumanGoalLimbBones(int goal)
{
    static constexpr HumanGoalLimb kLimbs[HumanPose::kGoalCount] = {
        {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg},
        {kRightFoot, kRightUpperLeg, kRightLowerLeg},
        {kLeftHand, kLeftUpperArm, kLeftLowerArm},
        {kRightHand, kRightUpperArm, kRightLowerArm},
    };
    return goal >= 0 && goal < HumanPose::kGoalCount ? kLimbs[goal] : HumanGoalLimb{-1, -1, -1};
}

// Unit quaternions in x, y, z, w order, one per goal in the order of HumanGoalLimbBones; an
// unknown goal gives the identity.
float4 HumanGetGoalOrientationOffset(int goal)
{
    static constexpr float4 kOffsets[HumanPose::kGoalCount] = {
        {0.5f, -0.5f, 0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f, 0.5f},
        {0.707107f, 0, 0.707107f, 0},
        {0, 0.707107f, 0, 0.707107f},
    };
    return goal >= 0 && goal < HumanPose::kGoalCount ? kOffsets[goal] : float4{0, 0, 0, 1};
}

// Moves a node's rotation into the goal frame by appending the axes' m_PostQ. HumanGetBoneRotation
// undoes it; without axes both return their input, so the round trip still holds.
float4 HumanGetGoalRotation(const Human& human, int32_t node, const float4& rotation)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const Axes* axes = skeleton != nullptr ? HumanIKDetail::AxesOfNode(*skeleton, node) : nullptr;
    return axes != nullptr ? Normalize(QuatMul(rotation, axes->m_PostQ)) : rotation;
}

float4 HumanGetBoneRotation(const Human& human, int32_t node, const float4& goalRotation)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const Axes* axes = skeleton != nullptr ? HumanIKDetail::AxesOfNode(*skeleton, node) : nullptr;
    return axes != nullptr ? Normalize(QuatMul(goalRotation, QuatConj(axes->m_PostQ))) : goalRotation;
}

// Returns the global turn about turningX that brings the gaze nearer to the target. The gaze
// starts at origin and runs along the negative axis of the goal frame.
float4 HumanLookAtRotation(const xform& turningX, const float4& origin, const float4& goalRotation, const float4& axis,
                           const float4& target, float weight)
{
    const float4 toTarget = target - origin;
    const float distance = std::sqrt(Dot3(toTarget, toTarget));
    // The point now looked at, as far from origin as the target is.
    const float4 lookPoint = origin - QuatRotate(goalRotation, distance * axis);
    const float4 r = Normalize(HumanIKDetail::ShortestTurn(lookPoint - turningX.t, target - turningX.t));
    // Scaling only x, y, z scales the tangent of the half angle: a quarter turn at weight 0.5
    // becomes about 53 degrees, not 45. Weight 0 gives the identity.
    return Normalize(float4{r.x * weight, r.y * weight, r.z * weight, r.w});
}

// Lengthens both limb segments a little as the target nears or passes full reach, so the limb
// doesn't snap straight. Only local translations change; the caller must recompute the chain
// before solving.
void Skeleton2BoneAdjustLength(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target,
                               const float4& stretch, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    (void)skeleton;
    const xform* g = globalPose.m_X.Get();
    const auto length = [](const float4& v) { return std::sqrt(Dot3(v, v)); };
    const float h = stretch.x;
    const float reach = length(g[middle].t - g[top].t) + length(g[end].t - g[middle].t);
    const float ratio = length(target - g[top].t) / reach;
    // Written as a negation so that a NaN ratio, as from a zero-length limb with the target on its
    // root, also leaves the pose alone.
    if (!(ratio > 1.0f - h))
        return;
    const float s = HumanIKDetail::Clamp01((ratio - (1.0f - h)) / (2.0f * h));
    // With h 0.05 stretching starts at ratio 0.95; at 1.0, s is 0.5 and f is 1.0125; from 1.05 on,
    // f stays at 1.05. With h 0 the factor is 1.
    const float f = 1.0f + h * s * s;
    xform* l = localPose.m_X.Get();
    l[middle].t = f * l[middle].t;
    l[end].t = f * l[end].t;
}

// Bends the middle joint until the limb has the length the target needs, then swings the top joint
// to aim it. Global transforms from top to end must be current on entry.
void Skeleton2BoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target,
                     SkeletonPose& localPose, SkeletonPose& globalPose, const float4& weight)
{
    using namespace HumanIKDetail;
    xform* l = localPose.m_X.Get();
    xform* g = globalPose.m_X.Get();
    const float w = weight.x;
    const float4 keptTop = l[top].q;
    const float4 keptMiddle = l[middle].q;
    // The middle joint starts from its roll and most of its bend, without side swing.
    SkeletonSetDoF(skeleton, localPose, SkeletonGetDoF(skeleton, localPose, middle) * float4{1, 0, 0.9f, 0}, middle);
    SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, end, middle);

    const float4 upper = g[middle].t - g[top].t;
    const float4 lower = g[end].t - g[middle].t;
    const float4 reachNow = g[end].t - g[top].t;
    const float4 reachWanted = target - g[top].t;
    const float m2 = Dot3(upper, upper);
    const float n2 = Dot3(lower, lower);
    const float twoMN = 2.0f * std::sqrt(m2) * std::sqrt(n2);
    const auto angle = [&](float r2)
    {
        // Law of cosines for the inner angle at the middle joint. The clamp keeps acos defined: a
        // target out of reach gives a straight limb, one too close a fully folded limb.
        const float c = (m2 + n2 - r2) / twoMN;
        return std::acos(c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c));
    };
    const float alpha = angle(Dot3(reachNow, reachNow));
    const float beta = angle(Dot3(reachWanted, reachWanted));
    const float4 k = Normalize(Cross3(upper, lower));
    // With both segments 1 long, a squared reach of 3 now and 2 wanted gives 120 and 90 degrees:
    // the joint bends 30 degrees more, and half of that goes into the quaternion.
    const float half = 0.5f * (alpha - beta);
    const float sine = std::sin(half);
    g[middle].q = Normalize(QuatMul(float4{k.x * sine, k.y * sine, k.z * sine, std::cos(half)}, g[middle].q));
    SkeletonPoseComputeLocalQChain(skeleton, globalPose, localPose, middle, middle);
    l[middle].q = Towards(keptMiddle, l[middle].q, w);
    SkeletonPoseComputeGlobalChain(skeleton, localPose, globalPose, end, middle);

    // Measured after the bend and its chain update, because the swing depends on where the end now
    // lies.
    const float4 swing = Normalize(ShortestTurn(g[end].t - g[top].t, target - g[top].t));
    g[top].q = Normalize(QuatMul(swing, g[top].q));
    SkeletonPoseComputeLocalQChain(skeleton, globalPose, localPose, top, top);
    const float rest = 1.0f - w;
    // The fourth power lets the kept rotation fade fast: at w 0.5 it counts for only 0.0625, at w
    // 0 fully.
    l[top].q = Towards(l[top].q, keptTop, rest * rest * rest * rest);
}

// Shares the end's rotation with the lower joint while keeping the end's rotation relative to the
// lower joint's parent. Overwrites scratch rotations from that parent down to the end.
void HumanFixEndPoints(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t lowerNode,
                       int32_t endNode)
{
    using namespace HumanIKDetail;
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    xform* l = localPose.m_X.Get();
    xform* s = scratchPose.m_X.Get();
    const int32_t parent = skeleton.m_Node.Get()[lowerNode].m_ParentId;
    // An identity parent makes the scratch rotations relative to the lower joint's parent.
    if (parent >= 0)
        s[parent].q = float4{0, 0, 0, 1};
    SkeletonPoseComputeGlobalQChain(skeleton, localPose, scratchPose, endNode, lowerNode);
    const float4 endRelative = s[endNode].q;
    const float4 oldLower = l[lowerNode].q;

    const auto zero = [&](int32_t node)
    {
        const Axes* axes = AxesOfNode(skeleton, node);
        return axes != nullptr ? Normalize(QuatMul(axes->m_PreQ, QuatConj(axes->m_PostQ))) : float4{0, 0, 0, 1};
    };
    const float4 zeroLower = zero(lowerNode);
    l[lowerNode].q = zeroLower;
    l[endNode].q = zero(endNode);
    SkeletonPoseComputeGlobalQChain(skeleton, localPose, scratchPose, endNode, lowerNode);
    const float4 zeroEnd = s[endNode].q;

    // The lower rotation that alone would produce endRelative with the end at its zero pose;
    // SkeletonAlign then adjusts it against the old one.
    float4 lower = Normalize(QuatMul(QuatMul(endRelative, QuatConj(zeroEnd)), zeroLower));
    SkeletonAlign(skeleton, oldLower, lower, lowerNode);
    l[lowerNode].q = lower;
    SkeletonPoseComputeGlobalQChain(skeleton, localPose, scratchPose, endNode, lowerNode);
    // Whatever the lower joint became, the end's local rotation is solved again to restore
    // endRelative.
    s[endNode].q = endRelative;
    SkeletonPoseComputeLocalQChain(skeleton, scratchPose, localPose, endNode, endNode);
}

// Takes the end bone's global rotation, not a goal-frame one. The global rotation of the end's
// parent must be current, since the local rotation is derived from it. Unknown goals and unmapped
// bones are ignored.
void HumanSetGoalRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& localPose,
                          SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    const HumanGoalLimb limb = HumanGoalLimbBones(goal);
    if (limb.end < 0)
        return;
    const int32_t end = human.m_HumanBoneIndex[limb.end];
    const int32_t lower = human.m_HumanBoneIndex[limb.lower];
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    if (end < 0 || lower < 0)
        return;
    const int32_t parent = skeleton.m_Node.Get()[end].m_ParentId;
    const float4 parentQ = parent >= 0 ? globalPose.m_X.Get()[parent].q : float4{0, 0, 0, 1};
    localPose.m_X.Get()[end].q = Normalize(QuatMul(QuatConj(parentQ), rotation));
    HumanFixEndPoints(human, localPose, scratchPose, lower, end);
}

// Expects current global transforms on entry: the look-at reads head and spine before any chain
// update. Trunk turns come first because they carry the arms along.
void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose,
                  SkeletonPose& scratchPose)
{
    using namespace HumanIKDetail;
    const Skeleton* skeletonRecord = human.m_Skeleton.Get();
    if (skeletonRecord == nullptr)
        return;
    Solver solver{human, *skeletonRecord, localPose, globalPose};
    const int32_t head = solver.Node(kHead);
    const int32_t spine = solver.Node(kSpine);
    const int32_t chest = solver.Node(kChest);
    const int32_t neck = solver.Node(kNeck);
    const float4 up = {0, 1, 0, 0};
    const float clampLane = Clamp01(pose.m_LookAtWeight.x);
    const float body = Clamp01(pose.m_LookAtWeight.y);
    const float headLane = Clamp01(pose.m_LookAtWeight.z);
    const float eyes = Clamp01(pose.m_LookAtWeight.w);

    float4 target = pose.m_LookAtPosition;
    if (head >= 0 && spine >= 0)
    {
        if (clampLane > 0.0f)
        {
            const float4 origin = solver.LookOrigin();
            const float4 e = target - origin;
            const float4 forward = QuatRotate(solver.GoalRotation(head), float4{0, -std::sqrt(Dot3(e, e)), 0, 0});
            float4 u = Normalize(ShortestTurn(forward, e));
            // Makes w the cosine of half the angle, in 0 to 1, so it can be compared with c.
            if (u.w < 0.0f)
                u = -u;
            // The limit is (1 - clampLane) * 180 degrees: at 0.5 it is 90 degrees and c is cos 45,
            // about 0.707.
            const float c = std::cos((1.0f - clampLane) * 180.0f * 0.017453292f * 0.5f);
            if (c > u.w)
            {
                // Shrunk towards the cone's edge, left unnormalised.
                const float t = (c - u.w) / c;
                u = float4{u.x * (1.0f - t), u.y * (1.0f - t), u.z * (1.0f - t), c + (1.0f - c) * t};
            }
            target = origin + QuatRotate(u, forward);
        }
        if (body > 0.0f)
        {
            // With a chest the spine takes half the weight and the chest then turns at full body
            // weight, spreading the bend; without one the spine takes it all.
            solver.LookAt(spine, solver.G(head).t, solver.GoalRotation(head), up, target,
                          chest >= 0 ? 0.5f * body : body);
            if (chest >= 0)
            {
                solver.Chain(head, spine);
                solver.LookAt(chest, solver.G(head).t, solver.GoalRotation(head), up, target, body);
            }
        }
        if (headLane > 0.0f)
        {
            solver.Chain(head, spine);
            if (neck >= 0)
                solver.LookAt(neck, solver.LookOrigin(), solver.GoalRotation(head), up, target, 0.5f * headLane);
            // The head turns about its own joint while the gaze may start between the eyes, so one
            // turn doesn't aim exactly; repeating it reduces the error.
            for (int pass = 0; pass < 3; ++pass)
            {
                solver.LookAt(head, solver.LookOrigin(), solver.GoalRotation(head), up, target, headLane * headLane);
                solver.Chain(head, head);
            }
        }
        if (eyes > 0.0f)
            for (const int bone : {kLeftEye, kRightEye})
            {
                const int32_t eye = solver.Node(bone);
                if (eye < 0)
                    continue;
                solver.Chain(eye, spine);
                // Pivot and gaze origin coincide here, so a single turn is enough.
                solver.LookAt(eye, solver.G(eye).t, solver.GoalRotation(eye), float4{-1, 0, 0, 0}, target, eyes);
            }
    }

    const int32_t hips = solver.Node(kHips);
    for (int goal = 0; goal < HumanPose::kGoalCount; ++goal)
    {
        const float weight = Clamp01(pose.m_GoalArray[goal].m_WeightT);
        const HumanGoalLimb limb = HumanGoalLimbBones(goal);
        const int32_t end = solver.Node(limb.end);
        const int32_t upper = solver.Node(limb.upper);
        const int32_t lower = solver.Node(limb.lower);
        if (!(weight > 0.0f) || end < 0 || upper < 0 || lower < 0)
            continue;
        solver.Chain(end, hips);
        const float4 endT = solver.G(end).t;
        // The target itself is blended: at weight 0.25 the limb aims a quarter of the way from its
        // current end to the goal.
        const float4 goalTarget = endT + weight * (pose.m_GoalArray[goal].m_X.t - endT);
        const float stretch = weight * (goal < 2 ? human.m_LegStretch : human.m_ArmStretch);
        Skeleton2BoneAdjustLength(solver.skeleton, upper, lower, end, goalTarget,
                                  float4{stretch, stretch, stretch, stretch}, localPose, globalPose);
        // Brings the stretched translations into the global pose, from which the solver measures
        // its segments.
        solver.Chain(end, upper);
        Skeleton2BoneIK(solver.skeleton, upper, lower, end, goalTarget, localPose, globalPose,
                        float4{weight, weight, weight, weight});
    }
    // Runs after the position goals because solving a limb also turns its hand or foot. m_WeightR
    // is independent of m_WeightT, so a goal can set rotation alone.
    for (int goal = 0; goal < HumanPose::kGoalCount; ++goal)
    {
        const float weight = Clamp01(pose.m_GoalArray[goal].m_WeightR);
        const int32_t end = solver.Node(HumanGoalLimbBones(goal).end);
        if (!(weight > 0.0f) || end < 0)
            continue;
        solver.Chain(end, hips);
        const float4 current = solver.GoalRotation(end);
        const float4 wanted = Towards(current, pose.m_GoalArray[goal].m_X.q, weight);
        HumanSetGoalRotation(human, HumanGetBoneRotation(human, end, wanted), goal, localPose, globalPose, scratchPose);
    }
}
} // namespace kinetra
