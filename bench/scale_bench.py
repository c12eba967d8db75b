#!/usr/bin/python3
"""Scale of ventiq.xarray.solve on a dask.distributed LocalCluster.

A CMIP-style field (talk and dic in mol m-3, thetao as potential temperature
in degC, so, depth in m, lat and lon) of POINTS points is written once to a
NetCDF file (or taken from --field), then for each number of worker
processes (one thread each) every result is read lazily from the file,
solved and written, each chunk in one task (ventiq.xarray.to_zarr and
to_netcdf):

1. to Zarr (the workers write their chunks side by side);
2. to one NetCDF file (a chunk at a time, under the file's lock).

Printed per worker count: wall time, points per second, speed-up over the
first count (one worker), the cores that niced processes of the machine (others' builds) took
meanwhile, and the peak resident memory of the largest worker. The overhead of
a task is the time of a chunk on one worker less the solve of a chunk in
this process on one thread (the mean over --alone chunks read into memory
first). Then, with --threaded, the same on one worker of that many threads
(its memory with that many chunks in flight), and an estimate of 10^10
points on 100 workers from the rate per worker of the largest cluster.

--sessions puts each worker process in a session of its own. Where the
kernel groups processes by session for scheduling (autogroup, as
/proc/sys/kernel/sched_autogroup_enabled says), nice weighs processes only
within their session: a build at nice 19 in another session then takes as
much of the machine as the whole cluster in the benchmark's session, and a
session per worker gives each worker the share of one such build.

--rounds R runs the list of worker counts R times, one after the other, and
takes the best time of each count: on a shared machine whose speed drifts
over minutes, a single run of one worker (minutes long) and of 14 (seconds)
may each fall in a slow or a fast spell.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/scale_bench.py
           [--points 84000000] [--chunk 1000000] [--workers 1,2,4,8,14] [--rounds 1]
           [--field FILE] [--dir DIR] [--alone 4] [--threaded 0] [--sessions]
"""

import argparse
import os
import shutil
import tempfile
import time

import numpy as np

# the quantities of the warm-up run
FOUR = ["ph_in", "co3_in", "omega_aragonite_in", "fco2_in"]


def make_field(path, points, chunk, keep=False):
    """The field on (time, lev, lat, lon) with lon 1000 and lat 100 long
    (that of path if keep and it is there); its size and Dask chunks."""
    import xarray as xr

    nlon, nlat, nlev = 1000, 100, 10
    ntime = max(1, points // (nlon * nlat * nlev))
    lats = max(1, chunk // (nlon * nlev))
    if keep and os.path.exists(path):
        with xr.open_dataset(path) as field:
            return field.talk.size, {"time": 1, "lat": lats}
    lev = np.linspace(5, 4000, nlev)
    lat = np.linspace(-75, 75, nlat)
    lon = np.linspace(0, 360, nlon, endpoint=False)
    shape = (ntime, nlev, nlat, nlon)
    dims = ("time", "lev", "lat", "lon")
    d = lev[None, :, None, None]
    la = lat[None, None, :, None]
    lo = lon[None, None, None, :]
    tt = np.arange(ntime)[:, None, None, None]
    thetao = 26 * np.cos(np.radians(la)) * np.exp(-d / 900) + 1.2 + 0.1 * np.sin(tt + lo / 50)
    so = 34.6 + 0.6 * np.sin(np.radians(lo)) * np.exp(-d / 1500) + 0 * tt
    talk = 2.33 + 0.05 * np.cos(np.radians(lo)) + 0.03 * d / 4000 + 0 * tt
    dic = 2.0 + 0.25 * d / 4000 - 0.004 * thetao
    field = xr.Dataset(
        {"talk": (dims, np.broadcast_to(talk, shape).astype(np.float32), {"units": "mol m-3"}),
         "dic": (dims, np.broadcast_to(dic, shape).astype(np.float32), {"units": "mol m-3"}),
         "thetao": (dims, np.broadcast_to(thetao, shape).astype(np.float32),
                    {"units": "degC", "standard_name": "sea_water_potential_temperature"}),
         "so": (dims, np.broadcast_to(so, shape).astype(np.float32),
                {"units": "0.001", "standard_name": "sea_water_salinity"})},
        coords={"time": np.arange(ntime), "lev": ("lev", lev, {"units": "m", "positive": "down"}),
                "lat": ("lat", lat, {"standard_name": "latitude"}),
                "lon": ("lon", lon, {"standard_name": "longitude"})})
    encoding = {v: {"chunksizes": (1, nlev, min(lats, nlat), nlon)} for v in field.data_vars}
    field.to_netcdf(path, encoding=encoding)
    return field.sizes["time"] * nlev * nlat * nlon, {"time": 1, "lat": lats}


def solve(data, quantities=None, threads=None):
    import ventiq.xarray

    return ventiq.xarray.solve(data, ta="talk", tc="dic", sal="so", t="thetao", p="lev",
                               quantities=quantities, threads=threads)


def import_task_modules():
    """Imports in a worker what its tasks use."""
    import gsw  # noqa: F401
    import netCDF4  # noqa: F401
    import xarray  # noqa: F401
    import zarr  # noqa: F401

    import ventiq.xarray  # noqa: F401


def peak_memory():
    """The peak resident memory of this process in bytes (VmHWM: getrusage's
    maximum would carry the parent's over the fork and exec of a worker)."""
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


def niced_cpu_seconds():
    """CPU seconds the machine has spent in niced processes (builds and
    tests of others; the benchmark runs at nice 0)."""
    with open("/proc/stat") as stat:
        fields = stat.readline().split()
    tick = os.sysconf("SC_CLK_TCK")
    return int(fields[2]) / tick


def run_cluster(workers, source, chunks, out_dir, threads=1, sessions=False):
    import distributed
    import xarray as xr

    import ventiq.xarray

    times = {}
    niced = {}
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=threads, processes=True,
                                  dashboard_address=":0", local_directory=out_dir) as cluster, \
            distributed.Client(cluster) as client:
        if sessions:
            client.run(os.setsid)
        # Every worker imports what a task uses before the timing (a piece
        # solved warms only the worker that runs it: the others would pay
        # their imports, about a second each, in their first timed task).
        client.run(import_task_modules)
        with xr.open_dataset(source, chunks=chunks) as data:
            # warm the workers on a small piece
            solve(data.isel(time=0, lat=slice(0, 2)), FOUR).compute()
            for label, write, path in (
                    ("every result to Zarr", ventiq.xarray.to_zarr, f"all-{workers}.zarr"),
                    ("every result to NetCDF", ventiq.xarray.to_netcdf, f"all-{workers}.nc")):
                path = os.path.join(out_dir, path)
                before, start = niced_cpu_seconds(), time.perf_counter()
                write(solve(data), path)
                times[label] = time.perf_counter() - start
                niced[label] = (niced_cpu_seconds() - before) / times[label]
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        memory = max(client.run(peak_memory).values())
    return times, niced, memory


def in_process_one_thread(source, chunks, count):
    """The mean time of a chunk solved in this process on one thread, every
    result, its inputs in memory and nothing written: the work the cluster
    shares out."""
    import xarray as xr

    with xr.open_dataset(source) as data:
        data = data.isel(time=slice(0, count), lat=slice(0, chunks["lat"])).load()
        start = time.perf_counter()
        for step in range(count):
            solve(data.isel(time=[step]), threads=1)
        return (time.perf_counter() - start) / count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=84_000_000,
                        help="grid points (the default, 84 chunks of 10^6, is whole rounds on 1, 2, 4 and 14 workers)")
    parser.add_argument("--workers", default="1,2,4,8,14")
    parser.add_argument("--chunk", type=int, default=1_000_000, help="points per chunk")
    parser.add_argument("--field", default=None,
                        help="the NetCDF field, made there if missing and kept")
    parser.add_argument("--dir", default=None, help="scratch directory (default: a temporary one)")
    parser.add_argument("--alone", type=int, default=4,
                        help="chunks solved in this process for the overhead of a task")
    parser.add_argument("--threaded", type=int, default=0,
                        help="threads of one worker in a last run (0: none)")
    parser.add_argument("--rounds", type=int, default=1,
                        help="runs of the whole list of worker counts, the best time of each "
                             "count taken (the speed of a shared machine drifts over minutes)")
    parser.add_argument("--sessions", action="store_true",
                        help="each worker process in a session of its own (see above)")
    args = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="ventiq-scale-", dir=args.dir)
    try:
        source = args.field or os.path.join(scratch, "field.nc")
        points, chunks = make_field(source, args.points, args.chunk, keep=args.field is not None)
        per_chunk = chunks["lat"] * 10 * 1000
        n_chunks = -(-points // per_chunk)
        print(f"field: {points} points, {n_chunks} chunks of {per_chunk} points, "
              f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")
        alone = in_process_one_thread(source, chunks, min(args.alone, n_chunks))
        print(f"in process, one thread, every result, no write: {alone:.2f} s a chunk "
              f"({per_chunk / alone / 1e6:.2f} M points/s)")
        counts = [int(w) for w in args.workers.split(",")]
        best = {}  # (workers, label): the best time of the rounds
        most = {}  # workers: the largest peak memory of a worker
        for round_ in range(1, args.rounds + 1):
            for workers in counts:
                times, niced, memory = run_cluster(workers, source, chunks, scratch,
                                                   sessions=args.sessions)
                most[workers] = max(most.get(workers, 0), memory)
                for label, seconds in times.items():
                    best[workers, label] = min(best.get((workers, label), seconds), seconds)
                    print(f"{workers:2d} workers, {label}: {seconds:6.1f} s, "
                          f"{points / seconds / 1e6:5.2f} M points/s, "
                          f"niced processes meanwhile {niced[label]:4.1f} cores"
                          + (f" (round {round_})" if args.rounds > 1 else ""), flush=True)
        if args.rounds > 1:
            print(f"best of {args.rounds} rounds:")
        labels = sorted({label for _, label in best}, key=lambda label: "NetCDF" in label)
        rate = None
        for workers in counts:
            for label in labels:
                seconds = best[workers, label]
                speedup = best[counts[0], label] / seconds
                print(f"{workers:2d} workers, {label}: {seconds:6.1f} s, "
                      f"{points / seconds / 1e6:5.2f} M points/s, speed-up {speedup:4.1f}x "
                      f"over {counts[0]}")
            print(f"{workers:2d} workers: peak memory of a worker {most[workers] / 2**20:.0f} MiB")
            if workers == 1:
                for label in labels:
                    overhead = best[workers, label] / n_chunks - alone
                    print(f" 1 worker, {label}: overhead per task (read, schedule, write) "
                          f"{overhead * 1000:.0f} ms")
            rate = points / best[workers, "every result to Zarr"] / workers
        if args.threaded:
            times, niced, memory = run_cluster(1, source, chunks, scratch, threads=args.threaded,
                                               sessions=args.sessions)
            for label, seconds in times.items():
                print(f" 1 worker of {args.threaded} threads, {label}: {seconds:6.1f} s, "
                      f"{points / seconds / 1e6:5.2f} M points/s")
            print(f" 1 worker of {args.threaded} threads: peak memory {memory / 2**20:.0f} MiB")
        if rate:
            print(f"estimate: 10^10 points, every result to Zarr, on 100 workers at "
                  f"{rate / 1e6:.2f} M points/s each: {1e10 / (100 * rate) / 60:.0f} min")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
