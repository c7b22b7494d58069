#!/usr/bin/env bash
# The shared library's dynamic symbols are its interface and nothing else:
# the manager, the logger, the six shader texts and the crash handler are
# there; the frameworks and the library's inner helpers are not.
set -euo pipefail
library="$1"
symbols=$(nm -DC --defined-only "$library")
status=0
for wanted in 'QRNModelViewerManager::GetInstance()' 'QRNModelViewerManager::AppInit(' \
    'QRNModelViewerManager::DeleteObjectsWithIndexes(' \
    'QRNModelViewerManager::CommitRecordedTransforms()' 'vtable for QRNModelViewerManager' \
    'QRNGraphicsLogger::LogToConsole(' 'ExceptionSignalHandler(int)' \
    'QRNModelViewerManagerSortXComparitor(' \
    ' nimra_vertex_shader_str' ' nimra_fragment_shader_str' ' nimra_phong_vertex_shader_str' \
    ' nimra_phong_fragment_shader_str' ' nimra_phong_texture_vertex_shader_str' \
    ' nimra_phong_texture_fragment_shader_str'; do
  if ! grep -qF -- "$wanted" <<<"$symbols"; then
    echo "missing: $wanted"
    status=1
  fi
done
for unwanted in 'QRNGraphicsManager::' 'QRNOpenNURBSModelManager::' 'NimraLib::' \
    'QRNThreadSupports::' 'ON_Mesh::'; do
  if grep -qF -- "$unwanted" <<<"$symbols"; then
    echo "exported but internal: $unwanted"
    status=1
  fi
done
exit $status
