#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks that the man page and both shell completions name every subcommand and every option that
velmoro-cli's own --help lists, so an option added to the program without them fails here.

The man page is read by its sections (".SS SUBCOMMAND" up to the next heading); the bash
completion is run in bash and the zsh completion in zsh (with _arguments and _describe replaced by
functions that print what they are given), so each is asked what it offers after SUBCOMMAND.

Usage: cli-docs-cover-help.py VELMORO_CLI MAN_PAGE BASH_COMPLETION ZSH_COMPLETION
"""
import os
import re
import subprocess
import sys
import tempfile

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        sys.exit(f"{command[:3]} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


def help_of(cli, *subcommand):
    """The option names and the subcommands that `velmoro-cli [SUB] --help` lists."""
    options, subcommands, section = set(), [], None
    for line in run([cli, *subcommand, "--help"]).splitlines():
        if line and not line[0].isspace() and line.endswith(":"):
            section = line[:-1].lower()
        elif section == "subcommands" and line.startswith("  ") and line.strip():
            subcommands.append(line.split()[0])
        elif re.match(r" {1,6}-", line):  # not a description's continuation, indented deeper
            names = line.split()[0]
            options.update(name for name in names.split(",") if name.startswith("-"))
    return options, subcommands


def man_sections(path):
    """Plain text of the page before the first .SS, and of each .SS section by its title."""
    sections, title = {"": []}, ""
    for line in open(path, encoding="utf-8"):
        if line.startswith(".SS"):
            title = line[3:].strip().strip('"')
            sections[title] = []
        elif line.startswith(".SH"):
            title = ""
        line = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-").replace("\\%", "")
        sections.setdefault(title, []).append(line)
    return {title: "".join(lines) for title, lines in sections.items()}


def bash_offers(completion, *words):
    """What the bash completion offers for `velmoro-cli WORDS... -` (or for the subcommand)."""
    script = f"""
        source "$1"; shift
        COMP_WORDS=(velmoro-cli "$@"); COMP_CWORD=$#
        _velmoro_cli
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    return set(run(["bash", "-c", script, "bash", completion, *words]).split())


def zsh_offers(completion, *words):
    """Everything the zsh completion hands to _arguments and _describe for `velmoro-cli WORDS`."""
    folder = os.path.dirname(os.path.abspath(completion))
    state = "argument" if words else "command"
    script = f"""
        _arguments() {{
          print -rl -- "$@"
          [[ $1 == -C ]] && {{ state={state}; return 1 }}
          return 0
        }}
        _describe() {{ print -rl -- "${{(@P)${{@[-1]}}}}" }}
        fpath=("$1" $fpath); shift
        autoload -Uz _velmoro-cli
        words=("$@" ""); CURRENT=$#words
        _velmoro-cli
    """
    output = run(["zsh", "-f", "-c", script, "zsh", folder, *words])
    offered = set()
    for spec in output.splitlines():
        spec = re.sub(r"^\([^)]*\)", "", spec)  # the exclusion list "(- *)" before an option
        spec = spec.removeprefix("*")  # an option that may be repeated
        match = re.match(r"(--?[A-Za-z][\w-]*)", spec) or re.match(r"([a-z]+):", spec)
        if match:
            offered.add(match.group(1))
    return offered


def main():
    cli, man_page, bash_completion, zsh_completion = sys.argv[1:5]
    if os.path.basename(zsh_completion) != "_velmoro-cli":
        sys.exit("the zsh completion must be named _velmoro-cli")
    faults = []
    top_options, subcommands = help_of(cli)
    if not subcommands:
        sys.exit("velmoro-cli --help lists no subcommands; has its format changed?")
    sections = man_sections(man_page)

    def expect(where, offered, wanted):
        missing = sorted(set(wanted) - set(offered))
        if missing:
            faults.append(f"{where} lacks {' '.join(missing)}")

    expect("the man page's SYNOPSIS", OPTION.findall(sections[""]) + sections[""].split(),
           top_options | set(subcommands))
    expect("the bash completion of velmoro-cli", bash_offers(bash_completion, ""),
           top_options | set(subcommands))
    expect("the zsh completion of velmoro-cli", zsh_offers(zsh_completion),
           top_options | set(subcommands))
    for subcommand in subcommands:
        options, _ = help_of(cli, subcommand)
        if subcommand not in sections:
            faults.append(f"the man page has no section .SS {subcommand}")
        else:
            expect(f"the man page's section {subcommand}", OPTION.findall(sections[subcommand]),
                   options)
        expect(f"the bash completion of {subcommand}",
               bash_offers(bash_completion, subcommand, "-"), options)
        expect(f"the zsh completion of {subcommand}", zsh_offers(zsh_completion, subcommand),
               options)
        print(f"{subcommand}: {' '.join(sorted(options))}")

    if faults:
        sys.exit("\n".join(faults))
    print(f"man page, bash and zsh completions name all {len(subcommands)} subcommands and their "
          "options")


if __name__ == "__main__":
    main()
