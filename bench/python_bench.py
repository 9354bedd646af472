"""Speed of the Python package against the engine it binds.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--sweep N]
    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py --monte-carlo N [--repeat R]

1. One analysis of examples/cantilever-sand.ks5d: kestra.analyse against
   the engine's C interface called through ctypes with a reused analyser
   (the native call, plus a few microseconds of ctypes).
2. A sweep of N cases (default 1000, friction angle and EI varied) on local
   threads and on a 2-worker LocalCluster of processes; kestra-run -j 2 is
   timed on the same N inputs written as files.
3. --monte-carlo: the study of examples/python/monte_carlo.py (sand over
   clay, N cases, default 10000) through kestra.sweep on local threads,
   results-only and with texts, and on a 2-worker LocalCluster; each R times
   (default 5), giving the best, the spread and the CPU time per case, with
   the load average before each run: the machine may be shared. Beside
   them, the same sweep on one thread, and the engine alone on the cases'
   texts written beforehand: what a case costs in the engine and what
   around it.
"""
import ctypes
import os
import resource
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

import kestra
from kestra import _kestra

ROOT = pathlib.Path(__file__).resolve().parents[1]
SAND = ROOT / "examples" / "cantilever-sand.ks5d"


def best_of(f, repeat=7, number=300):
    times = []
    for _ in range(repeat):
        t = time.perf_counter()
        for _ in range(number):
            f()
        times.append((time.perf_counter() - t) / number)
    return min(times)


def single():
    text = SAND.read_bytes()
    lib = ctypes.CDLL(str(pathlib.Path(_kestra.__file__).parent.parent.parent / "bin" / "libkestra.so"))
    handle = ctypes.c_void_p()
    assert lib.kestra_analyser_create(ctypes.byref(handle)) == 0
    lib.kestra_analyse.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
    native = best_of(lambda: lib.kestra_analyse(handle, text, len(text), None))
    py = best_of(lambda: kestra.analyse(text))
    py_df = best_of(lambda: kestra.analyse(text).problems[0].results, number=100)
    print(f"native (C interface via ctypes): {native * 1e3:.3f} ms")
    print(f"kestra.analyse:                  {py * 1e3:.3f} ms  (+{(py / native - 1) * 100:.1f} %)")
    print(f"kestra.analyse + results frame:  {py_df * 1e3:.3f} ms")


def sweep(n):
    phi = np.linspace(28, 40, n)
    cases = pd.DataFrame({"soil.friction_angle": phi,
                          "wall_stiffness.ei": np.where(np.arange(n) % 2, 5.3e9, 2.65e9)})
    base = kestra.Project(SAND)
    t = time.perf_counter()
    df = kestra.sweep(base, cases)
    threads = time.perf_counter() - t
    assert df["error"].isna().all()
    from distributed import Client, LocalCluster
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      host="127.0.0.1", dashboard_address=None) as cluster, Client(cluster) as client:
        kestra.sweep(base, cases.head(20), client=client)  # workers import kestra
        t = time.perf_counter()
        dfc = kestra.sweep(base, cases, client=client)
        dask_time = time.perf_counter() - t
    assert dfc["error"].isna().all()
    # The same inputs as files for kestra-run.
    folder = pathlib.Path(tempfile.mkdtemp(prefix="kestra-bench-"))
    for i, case in enumerate(cases.to_dict("records")):
        p = kestra.Project.from_text(base.file_text())
        for k, v in case.items():
            p.set(k, v)
        (folder / f"case{i:05d}.ks5d").write_text(p.file_text(), encoding="utf-8")
    run = os.environ.get("KESTRA_RUN", str(ROOT / "build" / "bin" / "kestra-run"))
    files = sorted(str(f) for f in folder.glob("*.ks5d"))
    t = time.perf_counter()
    subprocess.run([run, "-j", "2", *files], check=True, stdout=subprocess.DEVNULL)
    run_time = time.perf_counter() - t
    shutil.rmtree(folder)
    for name, s in (("kestra.sweep, threads", threads),
                    ("kestra.sweep, LocalCluster 2 processes", dask_time),
                    ("kestra-run -j 2 (files written)", run_time)):
        print(f"{name:40s} {n} cases in {s:6.2f} s = {n / s:7.0f} cases/s")


def monte_carlo_study(n):
    """The base wall and the cases of examples/python/monte_carlo.py."""
    rng = np.random.default_rng(2015)
    cases = pd.DataFrame({
        "soil[1].friction_angle": rng.normal(32.0, 2.0, n),
        "soil[2].cohesion": 1500.0 * rng.lognormal(0.0, 0.35, n),
    })
    wall = kestra.Project(SAND)
    wall.set_rows("soil_layers", 2)
    wall.set_cell("soil_layers", 0, "bottom_depth", 15.0)
    wall.set_cell("soil_layers", 1, "soil_type", 3)
    wall.set_cell("soil_layers", 1, "bottom_depth", 40.0)
    for name, value in {"unit_weight": 120.0, "cohesion": 1500.0, "e50": 0.005,
                        "k_py": 500.0, "earth_pressure_coefficient": 0.0}.items():
        wall.set_soil_parameter(2, name, value)
    return wall, cases


def timed(label, n, repeat, run):
    """Runs `run` `repeat` times; prints cases/s (best, median, worst), the
    process's CPU time per case and the load average."""
    rates, cpus, loads = [], [], []
    for _ in range(repeat):
        loads.append(os.getloadavg()[0])
        r0, t = resource.getrusage(resource.RUSAGE_SELF), time.perf_counter()
        df = run()
        wall_s = time.perf_counter() - t
        r1 = resource.getrusage(resource.RUSAGE_SELF)
        assert df["error"].isna().all(), df["error"].dropna().iloc[0]
        rates.append(n / wall_s)
        cpus.append((r1.ru_utime - r0.ru_utime + r1.ru_stime - r0.ru_stime) / n)
    rates.sort()
    print(f"{label:34s} best {rates[-1]:6.0f}  median {rates[len(rates) // 2]:6.0f}  "
          f"worst {rates[0]:6.0f} cases/s;  CPU {min(cpus) * 1e6:4.0f} us/case "
          f"(this process);  load {min(loads):.1f}-{max(loads):.1f}")


def engine_only(wall, cases, repeat):
    """CPU per case of the engine alone, results only, on the cases' texts
    written beforehand (at most 2000 of them), one thread."""
    texts = []
    for case in cases.head(2000).to_dict("records"):
        p = kestra.Project._from_text(wall.file_text())
        for k, v in case.items():
            p.set(k, v)
        p._model.apply_switches_to_tables()
        texts.append(p.file_text().encode("utf-8", "surrogateescape"))
    analyser = _kestra.Analyser()
    cpus = []
    for _ in range(repeat):
        t = time.process_time()
        for text in texts:
            analyser.analyse(text, "project.ks5d", False)
        cpus.append((time.process_time() - t) / len(texts))
    print(f"{'engine alone, results only':34s} CPU {min(cpus) * 1e6:4.0f} us/case "
          f"(best of {repeat}, {len(texts)} cases)")


def monte_carlo(n, repeat):
    wall, cases = monte_carlo_study(n)
    print(f"Monte Carlo study, {n} cases, {os.cpu_count()} cores, "
          f"load average now {os.getloadavg()[0]:.2f}")
    engine_only(wall, cases, repeat)
    timed("kestra.sweep, 1 thread", n, repeat,
          lambda: kestra.sweep(wall, cases, workers=1))
    timed("kestra.sweep, threads", n, repeat, lambda: kestra.sweep(wall, cases))
    timed("kestra.sweep, threads, texts=True", n, repeat,
          lambda: kestra.sweep(wall, cases, texts=True))
    from distributed import Client, LocalCluster
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      host="127.0.0.1", dashboard_address=None) as cluster, \
            Client(cluster) as client:
        kestra.sweep(wall, cases.head(20), client=client)  # workers import kestra
        # The workers' CPU is not this process's: the figure is wall time.
        timed("kestra.sweep, LocalCluster 2 processes", n, repeat,
              lambda: kestra.sweep(wall, cases, client=client))


if __name__ == "__main__":
    if "--monte-carlo" in sys.argv:
        i = sys.argv.index("--monte-carlo")
        n = int(sys.argv[i + 1]) if i + 1 < len(sys.argv) else 10000
        repeat = int(sys.argv[sys.argv.index("--repeat") + 1]) if "--repeat" in sys.argv else 5
        monte_carlo(n, repeat)
        sys.exit(0)
    single()
    n = int(sys.argv[sys.argv.index("--sweep") + 1]) if "--sweep" in sys.argv else 1000
    sweep(n)
