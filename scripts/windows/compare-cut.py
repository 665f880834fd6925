#!/usr/bin/env python3
"""The same cut on the Linux and the Windows build.

For each bench instance named, both command lines make a database with the
instance as one material kind (the parts, the stock, kerf 4 mm and trim
10 mm), cut it by the cross and the longitudinal strip methods with the
remnants of each sheet, and dump the variant's sections, sheets and pieces.
The dumps must be equal but for the time of the run; the best-yield method
(method 4, 10 s) may use one sheet more under Wine, where it runs slower.

  scripts/windows/compare-cut.py BENCH_DIR INSTANCE... [--best INSTANCE]
"""
import csv
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LINUX = [os.path.join(ROOT, "build", "bin", "sarnelo-cli")]
WINDOWS = [os.path.join(HERE, "wine-run.sh"), os.path.join(ROOT, "build-windows", "bin", "sarnelo-cli.exe")]


def read_instance(path):
    with open(path, newline="") as f:
        rows = [r for r in csv.reader(f) if r]
    sheet = rows[1]
    parts = [r for r in rows[3:] if r[0][0].isdigit()]
    return (int(float(sheet[0])), int(float(sheet[1]))), parts


def write_inputs(folder, instance):
    (length, width), parts = read_instance(instance)
    pieces = 0
    with open(os.path.join(folder, "parts.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["CUSTNUM", "GD1", "GD2", "TMAT", "MAT", "G3", "CNT", "CUSTID"])
        for p in parts:
            count = int(p[2])
            pieces += count
            w.writerow(["B-1", p[0], p[1], "ЛДСП", "Бенч", 16, count, 2 if p[3] == "1" else 0])
    with open(os.path.join(folder, "stock.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["G1", "G2", "TMAT", "MAT", "G3", "CNT", "VID"])
        w.writerow([length, width, "ЛДСП", "Бенч", 16, pieces, 1])


def cli(program, *args):
    r = subprocess.run(program + list(args), capture_output=True, text=True, encoding="utf-8", errors="replace")
    if r.returncode != 0:
        raise SystemExit(f"{' '.join(program[-1:] + list(args))}: {r.returncode}\n{r.stderr}")
    return r.stdout.replace("\r\n", "\n")


def run(program, folder, method, extra):
    db = os.path.join(folder, "db")
    cli(program, "init-db", db)
    cli(program, "set", db, "Lrez=4", "Lkr=10")
    cli(program, "import-csv", db, "parts", os.path.join(folder, "parts.csv"))
    cli(program, "import-csv", db, "stock", os.path.join(folder, "stock.csv"))
    cli(program, "cut", db, "--name", "V", "--method", str(method), *extra)
    dumps = {}
    for table in ("RVRT", "RVLST", "RVDET"):
        text = cli(program, "dump", db, table)
        rows = list(csv.reader(text.splitlines()))
        head = rows[0]
        keep = [i for i, c in enumerate(head) if c not in ("RDATE", "RTIME")]
        dumps[table] = [[r[i] for i in keep] for r in rows]
    return dumps


def sheets(dumps):
    head = dumps["RVRT"][0]
    i = head.index("ISPLST")
    return sum(float(r[i]) for r in dumps["RVRT"][1:])


def main():
    args = sys.argv[1:]
    best = []
    if "--best" in args:
        k = args.index("--best")
        best = args[k + 1:]
        args = args[:k]
    bench, names = args[0], args[1:]
    failed = 0
    for name in names:
        for method, extra in ((0, ["--remnants", "cross"]), (1, ["--remnants", "along"])):
            with tempfile.TemporaryDirectory() as lin, tempfile.TemporaryDirectory() as win:
                for d in (lin, win):
                    write_inputs(d, os.path.join(bench, name + ".csv"))
                a, b = run(LINUX, lin, method, extra), run(WINDOWS, win, method, extra)
                same = a == b
                rows = sum(len(v) - 1 for v in a.values())
                print(f"{name} method {method}: {'same' if same else 'DIFFERENT'} ({rows} rows, {sheets(a):g} sheets)")
                if not same:
                    failed = 1
                    for t in a:
                        if a[t] != b[t]:
                            diff = [(x, y) for x, y in zip(a[t], b[t]) if x != y][:3]
                            print(f"  {t}: {len(a[t])} against {len(b[t])} rows; first differences: {diff}")
    for name in best:
        with tempfile.TemporaryDirectory() as lin, tempfile.TemporaryDirectory() as win:
            for d in (lin, win):
                write_inputs(d, os.path.join(bench, name + ".csv"))
            extra = ["--time-limit", "10"]
            a, b = sheets(run(LINUX, lin, 4, extra)), sheets(run(WINDOWS, win, 4, extra))
            ok = b <= a + 1
            print(f"{name} method 4, 10 s: Linux {a:g} sheets, Windows {b:g} sheets: {'ok' if ok else 'MORE THAN ONE ABOVE'}")
            if not ok:
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
