#!/usr/bin/env python3
"""Medians of a core benchmark run (Google Benchmark JSON) and each engine
figure against its baseline. With two files, also before -> after ratios."""
import json
import sys

# engine benchmark, baseline, whether the figure is a throughput (higher is better)
PAIRS = [
    ("BM_LoadFirstLevelFiles/manual_time", "BM_RawReadFirstLevelFiles/manual_time", False),
    ("BM_PersistentManagerLoadFile", "BM_RawReadSameFile", False),
    ("BM_ScriptingInvocationUpdate", "BM_DirectVirtualUpdate", False),
    ("BM_ScriptingInvocationAdd", "BM_DirectVirtualAdd", False),
    ("BM_ScriptingInvocationUpdateResolved", "BM_DirectVirtualUpdate", False),
    ("BM_ScriptingInvocationAddUnboxed", "BM_DirectVirtualAdd", False),
    ("BM_ScriptingInvocationStart", "BM_DirectVirtualStart", False),
    ("BM_ScriptingInvocationStartResolved", "BM_DirectVirtualStart", False),
    ("BM_ScriptingInvocationSendMessage", "BM_DirectVirtualSendMessage", False),
    ("BM_ScriptingInvocationSendMessageResolved", "BM_DirectVirtualSendMessage", False),
    ("BM_ScriptingInvocationSendMessageToGameObject", "BM_DirectVirtualSendMessageToGameObject", False),
    ("BM_ScriptReflectiveUpdate", "BM_ScriptDirectVirtualUpdate", False),
    ("BM_ScriptReflectiveAdd", "BM_ScriptDirectVirtualAdd", False),
    ("BM_BehaviourScriptUpdatePass", "BM_BehaviourDirectVirtualUpdate", False),
    ("PlayerLoopScriptMovers", "PlainTransformLoop", False),
    ("CreateDestroyGameObjects", "SystemAllocSameSize", False),
    ("FindObjectByInstanceIDLocked", "UnorderedMapLookup", False),
    ("FindObjectByInstanceIDNoLock", "UnorderedMapLookup", False),
    ("BM_LegacyAnimationCrossFade", "BM_PlainCurveLoop", False),
    ("BM_AudioMix64Voices3D", "BM_AudioMixPlainLoopBaseline", False),
] + [("BM_LabelAllocFree/%d" % n, "BM_MallocFree/%d" % n, False) for n in (16, 32, 64, 128, 256)] + [
    ("BM_LabelAllocFreeBatch/%d" % n, "BM_MallocFreeBatch/%d" % n, False) for n in (16, 32, 64, 128, 256)
] + [("BM_CommandStreamThreaded/%d/real_time" % n, "BM_CommandStreamMemcpyBaseline/%d/real_time" % n, True)
     for n in (64, 4096)
] + [("BM_CommandStreamBareRing/%d/real_time" % n, "BM_CommandStreamMemcpyBaseline/%d/real_time" % n, True)
     for n in (64, 4096)
] + [("BM_CommandStreamThreaded/%d/real_time" % n, "BM_CommandStreamBareRing/%d/real_time" % n, True)
     for n in (64, 4096)
] + [("BM_PhysicsPileThroughComponents/%s" % a, "BM_PhysicsPileInBulletDirectly/%s" % a, False)
     for a in ("50/20", "100/600", "1000/600", "10000/50")
] + [("BM_NavCrowdOurs/workers:4/real_time", "BM_NavCrowdOurs/workers:1/real_time", False)]


def medians(path):
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        # A manually timed run reports its own clock as real time.
        key = "real_time" if name.endswith("/real_time") or name.endswith("/manual_time") else "cpu_time"
        ns = b[key] * {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        counters = {k: v for k, v in b.items() if k.endswith("_per_obj") or k.endswith("_unloaded") or k == "objects"}
        out[name] = (ns, counters)
    return out


def ratio(m, engine, base, throughput):
    if engine not in m or base not in m:
        return None
    e, b = m[engine][0], m[base][0]
    # time ratio: engine / baseline; throughput ratio: baseline time / engine time
    return b / e if throughput else e / b


def main():
    runs = [medians(p) for p in sys.argv[1:]]
    names = sorted(set().union(*[r.keys() for r in runs]))
    print("%-48s" % "median" + "".join("%16s" % p.split("/")[-1][:15] for p in sys.argv[1:]))
    for n in names:
        print("%-48s" % n + "".join("%16s" % ("%.1f ns" % r[n][0] if n in r else "-") for r in runs))
        for r in runs:
            if n in r and r[n][1]:
                print("    " + ", ".join("%s=%.1f" % kv for kv in sorted(r[n][1].items())))
    print()
    print("%-48s" % "ratio to baseline" + "".join("%16s" % p.split("/")[-1][:15] for p in sys.argv[1:]))
    for engine, base, tp in PAIRS:
        vals = [ratio(r, engine, base, tp) for r in runs]
        label = "%s / %s%s" % (engine, base, " (throughput)" if tp else "")
        print("%-48s" % label[:90] + "".join("%16s" % ("%.2fx" % v if v else "-") for v in vals))


if __name__ == "__main__":
    main()
