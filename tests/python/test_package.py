"""The package as Python users expect it: a namespace of its own names only,
type hints (.pyi, py.typed) that match the functions, TypeError for a wrong
type."""

import ast
import importlib
import inspect
import pathlib

import pytest

import ventiq

PACKAGE = pathlib.Path(ventiq.__file__).resolve().parent


def public(module):
    return {n for n in dir(module) if not n.startswith("_")}


def test_the_namespace_holds_the_packages_names_only():
    assert public(ventiq) - {"xarray"} == set(ventiq.__all__)
    pytest.importorskip("xarray")
    on_xarray = importlib.import_module("ventiq.xarray")
    assert public(on_xarray) == set(on_xarray.__all__) == {"solve", "to_netcdf", "to_zarr"}


def stub_functions(name):
    tree = ast.parse((PACKAGE / name).read_text())
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


def stub_parameters(node):
    """(name, kind, has a default) of each parameter of a stub."""
    a = node.args
    positional = a.posonlyargs + a.args
    defaults = [False] * (len(positional) - len(a.defaults)) + [True] * len(a.defaults)
    parameters = [(p.arg, "positional", d) for p, d in zip(positional, defaults)]
    parameters += [(p.arg, "keyword", d is not None) for p, d in zip(a.kwonlyargs, a.kw_defaults)]
    return parameters + ([(a.kwarg.arg, "keywords", False)] if a.kwarg else [])


def runtime_parameters(function):
    kinds = {inspect.Parameter.KEYWORD_ONLY: "keyword",
             inspect.Parameter.VAR_KEYWORD: "keywords"}
    return [(p.name, kinds.get(p.kind, "positional"), p.default is not inspect.Parameter.empty)
            for p in inspect.signature(function).parameters.values()]


@pytest.mark.parametrize("stub, module", [("__init__.pyi", "ventiq"),
                                          ("xarray.pyi", "ventiq.xarray")])
def test_the_type_hints_name_every_function_and_parameter(stub, module):
    if module == "ventiq.xarray":
        pytest.importorskip("xarray")
    runtime = importlib.import_module(module)
    functions = stub_functions(stub)
    assert set(functions) == {n for n in runtime.__all__ if callable(getattr(runtime, n))}
    for name, node in functions.items():
        assert stub_parameters(node) == runtime_parameters(getattr(runtime, name)), name
    assert (PACKAGE / "py.typed").exists()


def test_a_wrong_type_is_a_type_error_that_is_still_a_value_error():
    for arguments in (dict(constants=1.5), dict(kso4=[1]), dict(uncertainty="ta"),
                      dict(threads="4")):
        with pytest.raises(TypeError) as raised:
            ventiq.solve(ta=2300, tc=2000, sal=35, t=25, **arguments)
        assert isinstance(raised.value, ValueError)
