#!/usr/bin/env python3
"""Writes the manual page of kelvora-cli from the program's own --help texts.

The build runs this after linking kelvora-cli, so the page lists exactly the commands and
options the program has: `kelvora-cli --help` gives the global options and the commands,
`kelvora-cli COMMAND --help` the usage, arguments and options of each. The hand-written parts
(name, description, examples) come from a template in which @SYNOPSIS@, @GLOBAL_OPTIONS@,
@COMMANDS@, @EXIT_STATUS@, @VERSION@ and @DATE@ are replaced.

The help texts are CLI11's layout: a description, "Usage: ...", then sections whose heading is
a line ending in ":" ("Positionals:", "Options:", "Subcommands:" or an option group's name),
each entry indented by two spaces with its description after a gap of two or more spaces (or on
the following, deeper indented line), and closing lines at the margin. Newer CLI11 releases
write the headings in capitals and align the long names of options after their short ones; both
are read the same.
"""

import argparse
import re
import subprocess
import sys

HEADING = re.compile(r"^([A-Za-z0-9][^:]*):$")
ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}(\S.*))?$")
# CLI11 names a positional's type after its name ("FILE TEXT ... REQUIRED").
POSITIONAL_WORDS = {"TEXT", "INT", "UINT", "FLOAT", "NUMBER", "BOOLEAN", "...", "REQUIRED"}
EXIT_STATUS_PREFIX = "Exit status:"
SPECIAL_HEADINGS = {"positionals": "Positionals", "options": "Options", "subcommands": "Subcommands"}


def run_help(program, args):
    result = subprocess.run([program, *args, "--help"], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"help_to_man: '{' '.join([program, *args, '--help'])}' exited with {result.returncode}:\n"
                 f"{result.stderr}")
    return result.stdout


def parse_help(text):
    """Splits one help text into description, usage, sections {heading: [(name, text)]} and closing lines."""
    description, usage, footer = [], "", []
    sections = {}
    current = None
    for line in text.splitlines():
        if not line.strip():
            continue
        if line.startswith("Usage:"):
            usage = line[len("Usage:"):].strip()
            current = None
            continue
        heading = HEADING.match(line)
        if heading:
            name = heading.group(1)
            current = sections.setdefault(SPECIAL_HEADINGS.get(name.lower(), name), [])
            continue
        if current is not None and line.startswith("  "):
            if line.lstrip().startswith("-"):
                line = "  " + line.lstrip()  # an option without a short name, aligned after those with one
            entry = ENTRY.match(re.sub(r",\s+(?=-)", ",", line))
            if line.startswith("    ") and current:
                # The description of an entry whose name filled the column, or its continuation.
                name, said = current[-1]
                current[-1] = (name, f"{said} {line.strip()}".strip())
            elif entry:
                current.append((entry.group(1), entry.group(2) or ""))
            continue
        current = None
        (footer if usage else description).append(line.strip())
    return {"description": " ".join(description), "usage": usage, "sections": sections, "footer": footer}


def roff_text(text):
    """Escapes running text: backslashes, a leading control character, and dashes that begin a
    word (options, negative numbers), which are minus signs rather than hyphens."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-", r"\\-", text)
    text = re.sub(r"(?<=\\-)-", r"\\-", text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def roff_words(text):
    """Escapes a name or an argument, in which every dash is a minus sign."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def option_label(entry):
    """'-h,--help' -> bold names; '--tool square|ball' -> bold name, italic argument."""
    names, _, argument = entry.partition(" ")
    label = ", ".join(f"\\fB{roff_words(name)}\\fR" for name in names.split(","))
    if argument:
        label += f" \\fI{roff_words(argument.strip())}\\fR"
    return label


def positional_label(entry):
    words = [word for word in entry.split() if word not in POSITIONAL_WORDS]
    label = " ".join(f"\\fI{roff_words(word)}\\fR" for word in words)
    return label + ("..." if "..." in entry.split() else "")


def usage_line(usage):
    """'kelvora-cli cut [OPTIONS] [FILE]' -> the program and command bold, the rest italic."""
    words = usage.split()
    out = []
    for index, word in enumerate(words):
        if index < 2 and not word.startswith("[") and word.isascii() and word.upper() != word:
            out.append(f"\\fB{roff_words(word)}\\fR")
        else:
            bare = word.strip("[]").rstrip(".")
            out.append(word.replace(bare, f"\\fI{roff_words(bare)}\\fR", 1) if bare else roff_words(word))
    return " ".join(out)


def tagged_list(entries, label):
    lines = []
    for name, said in entries:
        lines += [".TP", label(name), roff_text(said) if said else "\\&"]
    return lines


def option_sections(sections):
    """Every section but the positionals and the commands lists options; a group other than
    "Options" keeps its heading."""
    lines = []
    for heading, entries in sections.items():
        if heading in ("Positionals", "Subcommands"):
            continue
        if heading != "Options":
            lines += [".PP", f"\\fI{roff_text(heading)}\\fR"]
        lines += tagged_list(entries, option_label)
    return lines


def closing_lines(footer, exit_status):
    """Collects the exit-status line once; other closing lines stay where they were said."""
    kept = []
    for line in footer:
        if line.startswith(EXIT_STATUS_PREFIX):
            status = line[len(EXIT_STATUS_PREFIX):].strip()
            if status not in exit_status:
                exit_status.append(status)
        else:
            kept.append(line)
    return kept


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    args = parser.parse_args()

    top = parse_help(run_help(args.program, []))
    exit_status = []
    closing_lines(top["footer"], exit_status)
    commands = top["sections"].get("Subcommands", [])
    if not commands:
        sys.exit("help_to_man: the program's --help lists no commands")

    synopsis, command_pages = [], []
    for name, summary in commands:
        command = parse_help(run_help(args.program, [name]))
        usage = command["usage"] or f"kelvora-cli {name} [OPTIONS]"
        synopsis += [usage_line(usage), ".br"]
        page = [f".SS {roff_words(name)}", usage_line(usage), ".PP", roff_text(command["description"] or summary)]
        for line in closing_lines(command["footer"], exit_status):
            page += [".PP", roff_text(line)]
        page += tagged_list(command["sections"].get("Positionals", []), positional_label)
        page += option_sections(command["sections"])
        command_pages += page

    replacements = {
        "@VERSION@": args.version,
        "@DATE@": args.date,
        "@SYNOPSIS@": "\n".join(synopsis[:-1]),
        "@GLOBAL_OPTIONS@": "\n".join(option_sections(top["sections"])),
        "@COMMANDS@": "\n".join(command_pages),
        "@EXIT_STATUS@": "\n.PP\n".join(roff_text(status) for status in exit_status),
    }
    with open(args.template, encoding="utf-8") as template:
        page = template.read()
    for key, value in replacements.items():
        page = page.replace(key, value)
    with open(args.output, "w", encoding="utf-8") as output:
        output.write(page)


if __name__ == "__main__":
    main()
