# Writes OUT: the demo description (DESCRIPTION) with a probe behaviour on its
# player, which the walker keeps across the level load. FIELDS: the probe's
# fields as JSON members ("logPointer": 1, "renderScale": 0.5, ...).
file(READ ${DESCRIPTION} d)
string(JSON components LENGTH "${d}" levels 0 scene 0 fields m_Component)
string(JSON objects LENGTH "${d}" levels 0 scene)
string(JSON assets LENGTH "${d}" levels 0 sharedAssets)
string(JSON preloaded LENGTH "${d}" levels 0 sharedAssets 0 fields m_Assets)
string(JSON d SET "${d}" levels 0 scene 0 fields m_Component ${components} "{\"first\": 114, \"second\": \"Player.Probe\"}")
string(JSON d SET "${d}" levels 0 scene ${objects}
       "{\"class\": \"MonoBehaviour\", \"name\": \"Player.Probe\", \"fields\": {\"m_GameObject\": \"Player\", \"m_Enabled\": 1, \"m_Script\": \"DemoProbe.Script\", \"m_Name\": \"\", ${FIELDS}}}")
string(JSON d SET "${d}" levels 0 sharedAssets ${assets}
       "{\"class\": \"MonoScript\", \"name\": \"DemoProbe.Script\", \"fields\": {\"m_Name\": \"DemoProbe\", \"m_ClassName\": \"DemoProbe\", \"m_Namespace\": \"\", \"m_AssemblyName\": \"Assembly-CSharp.dll\"}}")
string(JSON d SET "${d}" levels 0 sharedAssets 0 fields m_Assets ${preloaded} "\"DemoProbe.Script\"")
file(WRITE ${OUT} "${d}")
