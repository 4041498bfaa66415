# SPDX-License-Identifier: MIT
# The libFuzzer targets, one line each: velmoro_fuzz_target(NAME ENGINE_FOLDER LIBRARY).
#
# Adding one: write tests/fuzz/<NAME>Fuzz.cpp (it defines LLVMFuzzerTestOneInput and calls the
# engine's public function), put a handful of meaningful inputs into tests/fuzz/corpus/<NAME>/,
# create tests/fuzz/regressions/<NAME>/ and add the line below. ENGINE_FOLDER is the folder under
# src/ whose CMakeLists.txt builds LIBRARY, so the fuzzer runs the program's own sources.
# ./test builds every target with clang (tests/fuzz/CMakeLists.txt) and runs each as a test of its
# own (tests/CMakeLists.txt): every regression input first, then fuzzing for a bounded time.
velmoro_fuzz_target(DictionaryFile dictionary velmoro_dictionary)
velmoro_fuzz_target(SocksReply whois velmoro_whois)
# The verdict readers: DomainName and RdapBases live beside the network code in
# velmoro_availability; only the objects a target uses are linked.
velmoro_fuzz_target(WhoisVerdict availability velmoro_availability)
velmoro_fuzz_target(RdapVerdict availability velmoro_availability)
velmoro_fuzz_target(CheckPlan availability velmoro_availability)
