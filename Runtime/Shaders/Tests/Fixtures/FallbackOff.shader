shader "Fixtures/FallbackOff" { subshader { usepass "A/B" } fallback off }
