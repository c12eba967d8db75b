#!/usr/bin/python3
"""Whole-run timings of the Python module.

1. ventiq.solve on 10^6 samples in this process, every core and one thread.
2. ventiq.xarray.solve of one field on a dask.distributed.LocalCluster of
   worker processes, split into more and more chunks: the time a chunk adds
   (the slope of wall time over the number of chunks) is the overhead of a
   chunk, with every result variable and with two of them.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [samples]
"""

import os
import sys
import time

import numpy as np

import ventiq


def samples(n, seed=1):
    """Open-ocean samples over the ranges of the ocean (TA, TC given)."""
    rng = np.random.default_rng(seed)
    return dict(ta=rng.uniform(2200, 2450, n), tc=rng.uniform(1900, 2250, n),
                sal=rng.uniform(32, 37, n), t=rng.uniform(-1.5, 30, n),
                p=rng.uniform(0, 5000, n), tp=rng.uniform(0, 3, n), tsi=rng.uniform(0, 120, n),
                t_out=25.0, p_out=0.0)


def best_of(repeats, run):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def in_process(n):
    cores = len(os.sched_getaffinity(0))
    arguments = samples(n)
    all_cores = best_of(3, lambda: ventiq.solve(**arguments))
    print(f"ventiq.solve, {n} samples, {cores} cores: {all_cores:.3f} s "
          f"({n / all_cores / 1e6:.2f} M samples/s)")
    without_output = {k: v for k, v in arguments.items() if k not in ("t_out", "p_out")}
    in_only = best_of(3, lambda: ventiq.solve(**without_output))
    print(f"ventiq.solve, {n} samples without output conditions, {cores} cores: {in_only:.3f} s")
    part = n // 10
    small = {k: (v[:part] if isinstance(v, np.ndarray) else v) for k, v in arguments.items()}
    one = best_of(2, lambda: ventiq.solve(**small, threads=1))
    efficiency = (n / all_cores) / (cores * part / one)
    print(f"ventiq.solve, {part} samples, 1 thread: {one:.3f} s ({one / part * 1e6:.2f} us per "
          f"sample); the run on {cores} cores reached {efficiency:.0%} of {cores} times that rate")
    failing = dict(arguments, sal=0.0)
    failed = best_of(1, lambda: ventiq.solve(**failing, constants="geosecs"))
    print(f"ventiq.solve, {n} failing samples (GEOSECS at S = 0), {cores} cores: {failed:.3f} s")


def cluster_overhead(points=200_000, workers=2):
    import distributed
    import xarray as xr

    import ventiq.xarray

    arguments = samples(points)
    shape = (points // 1000, 1000)
    field = xr.Dataset({k: (("y", "x"), v.reshape(shape)) for k, v in arguments.items()
                        if isinstance(v, np.ndarray)})
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster):
        for label, quantities in (("every result (57 variables)", None),
                                  ("ph_out and error", ["ph_out"])):
            rows = []
            for chunks in (4, 16, 64):
                runs = iter(range(1000))

                def run():
                    # Keys of their own for every run: results of an earlier
                    # run that the cluster still holds are not reused.
                    data = field.chunk({"y": shape[0] // chunks}, token=f"{label}{chunks}-{next(runs)}")
                    ventiq.xarray.solve(data, ta="ta", tc="tc", sal="sal", t="t", p="p", tp="tp",
                                        tsi="tsi", t_out=25.0, p_out=0.0,
                                        quantities=quantities).compute()
                run()  # warm the workers
                rows.append((chunks, best_of(3, run)))
            chunks, seconds = np.array(rows).T
            slope, intercept = np.polyfit(chunks, seconds, 1)
            timings = ", ".join(f"{int(c)} chunks {s:.2f} s" for c, s in rows)
            print(f"LocalCluster {workers} processes x 1 thread, {points} samples, {label}: "
                  f"{timings}; overhead per chunk {slope * 1000:.1f} ms")


if __name__ == "__main__":
    in_process(int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000)
    cluster_overhead()
