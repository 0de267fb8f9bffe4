#!/usr/bin/env python3
"""Time a program against a reference command on the same input, in paired rounds.

    bench/compare.py [--rounds N] [--repeat N] [--stdin FILE] [--stdout FILE] \
        [--label TEXT] 'PROGRAM ARGS' 'REFERENCE ARGS'

Each command is split like a shell word list (no shell runs it); leading NAME=VALUE words
set its environment.  Every round runs the program and the reference --repeat times each,
alternating which goes first, and takes the ratio of their wall times; the result is the
median ratio over the rounds, with the peak resident memory of each side.
"""
import argparse
import os
import shlex
import statistics
import sys
import tempfile
import time


def parse(command):
    words = shlex.split(command)
    env = dict(os.environ)
    while words and '=' in words[0] and not words[0].startswith('='):
        name, value = words.pop(0).split('=', 1)
        env[name] = value
    if not words:
        sys.exit(f'compare: empty command: {command!r}')
    return words, env


def spawn(words, env, stdin, stdout, stderr=None):
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    if stderr:
        actions.append((os.POSIX_SPAWN_OPEN, 2, stderr, os.O_WRONLY | os.O_CREAT, 0o644))
    pid = os.posix_spawnp(words[0], words, env, file_actions=actions)
    _, status, _ = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f'compare: {shlex.join(words)} ended with status {status}')


def seconds(words, env, args):
    """Mean wall seconds of one run over --repeat runs."""
    start = time.perf_counter()
    for _ in range(args.repeat):
        spawn(words, env, args.stdin, args.stdout)
    return (time.perf_counter() - start) / args.repeat


def peak_kib(words, env, args):
    """Peak resident memory of one run.  A child of this process would inherit the
    interpreter's high-water mark across exec, so the run goes through GNU time, whose
    own child starts small."""
    if not os.path.exists('/usr/bin/time'):
        return 'n/a '
    with tempfile.NamedTemporaryFile('r') as report:
        spawn(['/usr/bin/time', '-f', '%M', '-o', report.name] + words, env,
              args.stdin, args.stdout)
        return int(report.read().split()[-1])


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--rounds', type=int, default=11)
    p.add_argument('--repeat', type=int, default=1, help='runs per side in each round')
    p.add_argument('--stdin', default='/dev/null')
    p.add_argument('--stdout', default='/dev/null')
    p.add_argument('--label', default=None)
    p.add_argument('program')
    p.add_argument('reference')
    args = p.parse_args()
    prog, ref = parse(args.program), parse(args.reference)

    ratios, prog_times, ref_times = [], [], []
    for r in range(args.rounds):
        if r % 2 == 0:
            pt = seconds(*prog, args)
            rt = seconds(*ref, args)
        else:
            rt = seconds(*ref, args)
            pt = seconds(*prog, args)
        ratios.append(pt / rt)
        prog_times.append(pt)
        ref_times.append(rt)
    prog_peak, ref_peak = peak_kib(*prog, args), peak_kib(*ref, args)

    label = args.label or args.program
    print(f'{label}: median ratio {statistics.median(ratios):.3f} '
          f'(program {statistics.median(prog_times) * 1e3:.3f} ms, '
          f'reference {statistics.median(ref_times) * 1e3:.3f} ms; '
          f'peak memory {prog_peak} KiB vs {ref_peak} KiB; '
          f'{args.rounds} rounds of {args.repeat})')


if __name__ == '__main__':
    main()
