/* A byte-order mark starts this file. /* Comments nest, */
   and this line is still inside the outer comment. **/
Shader "Fixtures/Directives" {
// A line comment with "quotes" and /* an opener that is ignored
SubShader {
#warning Consider a cheaper path
    Pass {
#line 100
        Name "numbered"
    }
/* one
   two *//* three */ #error The second pass is missing a program
    Pass { Name "multi
line" }
}
Dependency "BaseMapShader" = "Fixtures/Base"
Dependency "AddPassShader" = "Fixtures/Add"
CustomEditor "FixtureEditor"
Fallback "Fixtures/Fallback", 2
}
