#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The include graph between the project's files, as the compiler sees it.

Every translation unit of compile_commands.json that is a file of the
project is run through the preprocessor alone with -dI, which echoes each
#include it executes (a header skipped as already included too) beside the
line markers of the files it enters. From that come the edges "file
includes file"; the check fails on an edge across the layers that
cmake/Layers.cmake does not allow and on any cycle, and writes the layers
with the edges between them to include-graph.dot in the build folder.

  include_graph.py BUILD_DIR SOURCE_DIR LAYERS_FILE
"""

import collections
import concurrent.futures
import functools
import json
import os
import re
import shlex
import subprocess
import sys

# Options of a compilation that name its outputs, each with its argument
# or alone.
OUTPUT_OPTIONS = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}

LINE = re.compile(rb'^#[^\n]*', re.M)
MARKER = re.compile(rb'^# (\d+) "((?:[^"\\]|\\.)*)"((?: \d)*)$')
DIRECTIVE = re.compile(rb'^#(?:include|include_next|import) ([<"])(.*)[>"]')


class Layers:
    def __init__(self, path):
        self.prefixes = []
        self.allowed = {}
        self.tests_allowed = {}
        self.rule = {}
        with open(path, encoding="utf-8") as table:
            for line in table:
                name, paths, uses, tests_use, rule = line.rstrip("\n").split("\t")
                self.prefixes += [(prefix, name) for prefix in paths.split()]
                self.allowed[name] = {name, *uses.split()}
                self.tests_allowed[name] = self.allowed[name] | set(tests_use.split())
                self.rule[name] = rule
        self.prefixes.sort(key=lambda entry: -len(entry[0]))

    def of(self, path):
        for prefix, name in self.prefixes:
            if path == prefix or (path.startswith(prefix) and path[len(prefix)] in "/."):
                return name
        return None

    def may_include(self, path, layer):
        own = self.of(path)
        table = self.tests_allowed if "/tests/" in path else self.allowed
        return layer in table[own]


class Project:
    """Paths as the compiler spelled them, as paths from the project's root."""

    def __init__(self, build, source):
        self.build = os.path.realpath(build)
        self.source = os.path.realpath(source)
        self.trees = os.path.join(self.build, "include")

    @functools.lru_cache(maxsize=None)
    def file(self, path):
        path = os.path.normpath(path)
        if path.startswith(self.trees + os.sep):
            return path[len(self.trees) + 1:].split(os.sep, 1)[1]
        if path.startswith(self.build + os.sep) or not path.startswith(self.source + os.sep):
            return None
        return path[len(self.source) + 1:]


def preprocess(entry):
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    command = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in OUTPUT_OPTIONS:
            skip = True
        elif argument not in DROPPED:
            command.append(argument)
    run = subprocess.run(command + ["-E", "-dI"], cwd=entry["directory"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise RuntimeError(f"{entry['file']}: the preprocessor failed:\n"
                           + run.stderr.decode(errors="replace")[-2000:])
    return run.stdout


def includes(output, project):
    """The edges (includer, included) between project files in one unit."""
    stack = []
    entered = set()
    pending = None
    edges = set()

    def edge(includer, included):
        a, b = project.file(includer), project.file(included)
        if a and b and a != b:
            edges.add((a, b))

    def skipped(includer, name, quoted):
        # Already included: one of the files entered before.
        if quoted:
            beside = os.path.normpath(os.path.join(os.path.dirname(includer), name))
            if beside in entered:
                return edge(includer, beside)
        found = {project.file(path) for path in entered if path.endswith("/" + name)}
        found.discard(None)
        if len(found) > 1:
            raise RuntimeError(f"{includer}: cannot tell which of {sorted(found)} \"{name}\" is")
        if found and found != {project.file(includer)}:
            edges.add((project.file(includer), found.pop()))

    for match in LINE.finditer(output):
        line = match.group(0)
        marker = MARKER.match(line)
        if marker:
            path = os.path.normpath(marker.group(2).decode())
            flags = marker.group(3).split()
            if b"1" in flags:
                if pending:
                    edge(pending[0], path)
                    pending = None
                stack.append(path)
                entered.add(path)
                continue
            if b"2" in flags:
                # Leaving the includer: what it named last was not entered.
                if pending:
                    skipped(*pending)
                    pending = None
                stack.pop()
            if stack:
                stack[-1] = path
            else:
                stack.append(path)
            continue
        directive = DIRECTIVE.match(line)
        if directive and stack:
            if pending:
                skipped(*pending)
                pending = None
            if project.file(stack[-1]):
                pending = (stack[-1], directive.group(2).decode(), directive.group(1) == b'"')
    if pending:
        skipped(*pending)
    return edges


def cycles(edges):
    """The strongly connected components of more than one file (Tarjan's)."""
    graph = collections.defaultdict(list)
    for a, b in sorted(edges):
        graph[a].append(b)
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(graph[root]))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    component = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        component.append(member)
                        if member == node:
                            break
                    if len(component) > 1:
                        found.append(sorted(component))
            elif child not in index:
                index[child] = low[child] = len(index)
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(graph.get(child, []))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])
    return found


def cycle_path(component, edges):
    """One cycle through the component's first file, as a list of files."""
    members = set(component)
    start = component[0]
    came_from = {start: None}
    queue = collections.deque([start])
    while queue:
        node = queue.popleft()
        for a, b in sorted(edges):
            if a != node or b not in members:
                continue
            if b == start:
                path = [node]
                while came_from[path[-1]]:
                    path.append(came_from[path[-1]])
                return list(reversed(path)) + [start]
            if b not in came_from:
                came_from[b] = node
                queue.append(b)
    return component


def main():
    build, source, layers_file = sys.argv[1:4]
    project = Project(build, source)
    layers = Layers(layers_file)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as commands:
        units = [entry for entry in json.load(commands) if project.file(entry["file"])]
    jobs = min(8, len(os.sched_getaffinity(0)))
    edges = set()
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for found in pool.map(lambda entry: includes(preprocess(entry), project), units):
            edges |= found

    broken = []
    between = collections.Counter()
    for a, b in sorted(edges):
        own, theirs = layers.of(a), layers.of(b)
        if own is None:
            broken.append(f"{a}: belongs to no layer of cmake/Layers.cmake")
        elif theirs is None:
            broken.append(f"{a}: includes {b}, which belongs to no layer of cmake/Layers.cmake")
        elif not layers.may_include(a, theirs):
            broken.append(f"{a}: includes {b} of the {theirs} layer, which the {own} layer "
                          f"may not use: {layers.rule[own]}")
        elif own != theirs:
            # A layer's tests are drawn apart: they may reach above it.
            between[own + " tests" if "/tests/" in a else own, theirs] += 1
    for component in cycles(edges):
        broken.append("a cycle of includes: " + " -> ".join(cycle_path(component, edges)))

    with open(os.path.join(build, "include-graph.dot"), "w", encoding="utf-8") as dot:
        dot.write("// The layers, their tests apart, and the includes between their files, counted.\n")
        dot.write("digraph layers {\n")
        for (own, theirs), count in sorted(between.items()):
            dot.write(f'  "{own}" -> "{theirs}" [label={count}];\n')
        dot.write("}\n")

    files = {file for pair in edges for file in pair}
    print(f"{len(units)} units, {len(files)} files, {len(edges)} includes between them")
    if broken:
        print("\n".join(sorted(set(broken))))
        return 1
    print("every include within the layers' rules, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
