#pragma once

// Registration of the procedural-material classes. Start-up enters none of
// them; the module's class list (which tests run) enters, in its order,
// SubstanceArchive, ProceduralMaterial and ProceduralTexture.
void RegisterProceduralMaterialsModuleClasses();
