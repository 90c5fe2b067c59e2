#!/usr/bin/env bash
# Fails when a Windows program or DLL holds an instruction that the oldest
# CPU the race card promises to run on lacks: it has SSE2 and nothing newer
# (no SSE3, SSSE3, SSE4, POPCNT, LZCNT, AVX or any other VEX- or
# EVEX-encoded instruction, BMI, AES-NI or the like).
#
#   scripts/windows-package/check-instructions.sh OBJDUMP FILE...
#
# A CPU runs only what it knows: one such instruction on a path the card
# takes kills it with an illegal instruction. Code that asks the CPU first
# may hold them, but the Qt we ship is built without those paths, and an
# inline helper compiled for a newer CPU can end up called from
# everywhere, so no exception is made for them.
#
# Allowed although objdump names them after newer extensions:
#   tzcnt         GCC writes `rep bsf` on purpose: CPUs without BMI run it
#                 as bsf, which gives the same result for the non-zero
#                 input GCC gives it
#   rdrand, rdseed, xgetbv
#                 only ever written by hand, behind a CPUID check (the C++
#                 library's and Qt's random devices, Qt's CPU detection)
set -euo pipefail

objdump=$1
shift

newer='^(v[a-z0-9]+|fisttp[a-z]*|addsubp[sd]|h(add|sub)p[sd]|lddqu|mov(ddup|shdup|sldup)|monitor|mwait'
newer+='|pabs[bwd]|palignr|ph(add|sub)(w|d|sw)|pmaddubsw|pmulhrsw|pshufb|psign[bwd]'
newer+='|blendv?p[sd]|dpp[sd]|extractps|insertps|movntdqa|mpsadbw|packusdw|pblend(vb|w)|pcmpeqq'
newer+='|pextr[bdq]|pinsr[bdq]|phminposuw|pm(ax|in)(sb|sd|ud|uw)|pmov[sz]x[a-z]+|pmuldq|pmulld|ptest|round[ps][sd]'
newer+='|crc32[a-z]*|pcmp[ei]str[im]|pcmpgtq|popcnt|lzcnt|movbe|extrq|insertq'
newer+='|aes[a-z]*|pclmul[a-z]*|sha(1|256)[a-z0-9]*|adcx|adox'
newer+='|andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx)$'
# Not VEX, although they begin with a v.
allowed='^(verr|verw)$'

found=0
for file in "$@"; do
    dump=$($objdump -d --no-show-raw-insn "$file") || {
        echo "instruction check: objdump cannot read $file" >&2
        exit 1
    }
    # The mnemonic of each instruction, after any prefix, outside the
    # tables that MinGW's linker puts at the end of the code section (the
    # exception tables and the constructor lists), which objdump would
    # read as instructions. Only the symbols tell where they are: a
    # stripped file cannot be checked.
    symbols=$($objdump -t "$file") || {
        echo "instruction check: objdump cannot read $file" >&2
        exit 1
    }
    grep -q '^\[ *[0-9]*\]' <<<"$symbols" || {
        echo "instruction check: $file has no symbols to tell its code from its data; check it before stripping" >&2
        exit 1
    }
    bad=$(awk -F'\t' -v newer="$newer" -v allowed="$allowed" '
        /^[0-9a-f]+ <.*>:$/ {
            data = ($0 ~ /<(\.gcc_except_table|\.gcc_exc|_+[CD]TOR_LIST__|\.ctors|\.dtors)>:$/)
            next
        }
        !data && NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ {
            n = split($2, word, " ")
            i = 1
            while (i < n && word[i] ~ /^(rep|repz|repe|repnz|repne|lock|data16|addr16|addr32|[c-gs]s|notrack|bnd)$/) i++
            m = word[i]
            if (m ~ newer && m !~ allowed) { count[m]++; if (!(m in at)) at[m] = $1 }
        }
        END { for (m in count) printf "%s x%d (first at %s)\n", m, count[m], at[m] }' <<<"$dump" | sort)
    if [ -n "$bad" ]; then
        found=1
        echo "instruction check: $file holds instructions newer than SSE2:" >&2
        sed 's/^/    /' <<<"$bad" >&2
    fi
done
[ "$found" -eq 0 ] || exit 1
echo "Checked $# programs and DLLs: no instruction newer than SSE2."
